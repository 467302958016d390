<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>DeviceSetup</name>
    <message>
        <source>A keyboard is plugged in, but Orvane may not open it (%1: %2).</source>
        <translation>已插入键盘，但 Orvane 无权打开它（%1：%2）。</translation>
    </message>
    <message>
        <source>A keyboard is plugged in, but Orvane could not open it (%1).</source>
        <translation>已插入键盘，但 Orvane 无法打开它（%1）。</translation>
    </message>
    <message>
        <source>A receiver is plugged in, but Orvane may not open it (%1: %2).</source>
        <translation>已插入无线接收器，但 Orvane 无权打开它（%1：%2）。</translation>
    </message>
    <message>
        <source>A receiver is plugged in, but Orvane could not open it (%1).</source>
        <translation>已插入无线接收器，但 Orvane 无法打开它（%1）。</translation>
    </message>
    <message>
        <source>A firmware loader (a keyboard or receiver in update mode) is plugged in, but Orvane may not open it (%1: %2).</source>
        <translation>已插入固件加载器（处于更新模式的键盘或无线接收器），但 Orvane 无权打开它（%1：%2）。</translation>
    </message>
    <message>
        <source>A firmware loader (a keyboard or receiver in update mode) is plugged in, but Orvane could not open it (%1).</source>
        <translation>已插入固件加载器（处于更新模式的键盘或无线接收器），但 Orvane 无法打开它（%1）。</translation>
    </message>
    <message>
        <source>Install the udev rule 70-orvane.rules that the build writes next to the build tree, then plug the device in again:

sudo cp build/70-orvane.rules /etc/udev/rules.d/
sudo udevadm control --reload &amp;&amp; sudo udevadm trigger

The rule gives access to the user at the active local seat only.</source>
        <translation>请安装构建时在构建目录旁生成的 udev 规则 70-orvane.rules，然后重新插入设备：

sudo cp build/70-orvane.rules /etc/udev/rules.d/
sudo udevadm control --reload &amp;&amp; sudo udevadm trigger

该规则只允许当前本地活动会话的用户访问。</translation>
    </message>
</context>
<context>
    <name>DialogKeyboardInfo</name>
    <message>
        <source>Battery Charging Status</source>
        <translation>电池充电状态</translation>
    </message>
    <message>
        <source>Bluetooth BT1</source>
        <translation>蓝牙1</translation>
    </message>
    <message>
        <source>Bluetooth BT2</source>
        <translation>蓝牙2</translation>
    </message>
    <message>
        <source>Bluetooth BT3</source>
        <translation>蓝牙3</translation>
    </message>
    <message>
        <source>Charging not supported</source>
        <translation>电池不支持</translation>
    </message>
    <message>
        <source>Connection Profile</source>
        <translation>连接配置</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>断开</translation>
    </message>
    <message>
        <source>Factory Default</source>
        <translation>出厂默认</translation>
    </message>
    <message>
        <source>Function Key Direct</source>
        <translation>功能键指示</translation>
    </message>
    <message>
        <source>Hot keys</source>
        <translation>热键</translation>
    </message>
    <message>
        <source>Keyboard Connected</source>
        <translation>键盘连接</translation>
    </message>
    <message>
        <source>Keyboard Information</source>
        <translation>显示键盘信息</translation>
    </message>
    <message>
        <source>Last Wireless Connection</source>
        <translation>上次无线连接</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC地址</translation>
    </message>
    <message>
        <source>NA</source>
        <translation>无</translation>
    </message>
    <message>
        <source>OS Setting</source>
        <translation>系统环境</translation>
    </message>
    <message>
        <source>System Log Message</source>
        <translation>系统日志</translation>
    </message>
</context>
<context>
    <name>DialogMacro</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>不发码</translation>
    </message>
    <message>
        <source>Emoji</source>
        <translation>表情符号</translation>
    </message>
    <message>
        <source>Macro</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>Multimedia</source>
        <translation>多媒体键</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>No key named %1 on this keyboard.</source>
        <translation>此键盘上没有名为 %1 的键。</translation>
    </message>
    <message>
        <source>Please entry macro key first.</source>
        <translation>宏不能空白</translation>
    </message>
    <message>
        <source>Please select a multimedia key first.</source>
        <translation>请先选择一个多媒体键</translation>
    </message>
    <message>
        <source>Please select a shortcut key first.</source>
        <translation>请先选择一个快捷键</translation>
    </message>
    <message>
        <source>Please stop recording first.</source>
        <translation>请先停止记录.</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>The macro is too long (%1 bytes, at most 63).</source>
        <translation>宏太长（%1 字节，最多 63 字节）。</translation>
    </message>
    <message>
        <source>This macro has %1 steps. The keyboard keeps all of them, but a settings file keeps only the first %2.</source>
        <translation>此宏有 %1 个步骤。键盘会保存全部步骤，但设置文件只保存前 %2 个。</translation>
    </message>
</context>
<context>
    <name>DialogMacroEmoji</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>不发码</translation>
    </message>
    <message>
        <source>Emoji</source>
        <translation>表情符号</translation>
    </message>
    <message>
        <source>Macro</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>Multimedia</source>
        <translation>多媒体键</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>No key named %1 on this keyboard.</source>
        <translation>此键盘上没有名为 %1 的键。</translation>
    </message>
    <message>
        <source>Please entry macro key first.</source>
        <translation>宏不能空白</translation>
    </message>
    <message>
        <source>Please select a multimedia key first.</source>
        <translation>请先选择一个多媒体键</translation>
    </message>
    <message>
        <source>Please select a shortcut key first.</source>
        <translation>请先选择一个快捷键</translation>
    </message>
    <message>
        <source>Please stop recording first.</source>
        <translation>请先停止记录.</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>The macro is too long (%1 bytes, at most 63).</source>
        <translation>宏太长（%1 字节，最多 63 字节）。</translation>
    </message>
    <message>
        <source>This macro has %1 steps. The keyboard keeps all of them, but a settings file keeps only the first %2.</source>
        <translation>此宏有 %1 个步骤。键盘会保存全部步骤，但设置文件只保存前 %2 个。</translation>
    </message>
</context>
<context>
    <name>DialogReceiverInfo</name>
    <message>
        <source>Dongle Information</source>
        <translation>无线接收器信息</translation>
    </message>
    <message>
        <source>NA</source>
        <translation>无</translation>
    </message>
    <message>
        <source>RF Receiver Address:</source>
        <translation>无线接收器地址：</translation>
    </message>
    <message>
        <source>RF Receiver Version:</source>
        <translation>无线接收器版本：</translation>
    </message>
</context>
<context>
    <name>FormBacklit</name>
    <message>
        <source>Backlit Effect</source>
        <translation>背光效果</translation>
    </message>
    <message>
        <source>Breathing</source>
        <translation>单键呼吸</translation>
    </message>
    <message>
        <source>ColorCycle</source>
        <translation>单键彩色循环</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Dimming</source>
        <translation>单点亮</translation>
    </message>
    <message>
        <source>Donwload</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Explosion</source>
        <translation>爆炸</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>最快</translation>
    </message>
    <message>
        <source>Interactive Effect</source>
        <translation>互动效果</translation>
    </message>
    <message>
        <source>Laser</source>
        <translation>激光</translation>
    </message>
    <message>
        <source>No backlit is programmed.</source>
        <translation>没有编程的背光</translation>
    </message>
    <message>
        <source>NoEffect</source>
        <translation>没有效果</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>RandomColor</source>
        <translation>随机色</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>最慢</translation>
    </message>
    <message>
        <source>SteadyColor</source>
        <translation>单键常亮</translation>
    </message>
    <message>
        <source>Update successfully</source>
        <translation>更新完成</translation>
    </message>
    <message>
        <source>no keyboard is plugged!</source>
        <translation>没有插入键盘！</translation>
    </message>
</context>
<context>
    <name>FormBoot</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>KeyboardInfo</source>
        <translation>键盘信息</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>型号：</translation>
    </message>
    <message>
        <source>No keyboard is plugged!</source>
        <translation>没有插入键盘！</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Proceed</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Select a keyboard</source>
        <translation>选择键盘</translation>
    </message>
    <message>
        <source>Select a keyboard model!</source>
        <translation>选择一个键盘型号！</translation>
    </message>
</context>
<context>
    <name>FormCoding</name>
    <message>
        <source>Add</source>
        <translation>新增</translation>
    </message>
    <message>
        <source>All Keys</source>
        <translation>所有键</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>颜色：</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>DeleteAll</source>
        <translation>删除全部</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Effect:</source>
        <translation>效果：</translation>
    </message>
    <message>
        <source>No coding is preview</source>
        <translation>没有编码可预览</translation>
    </message>
    <message>
        <source>No coding is programmed.</source>
        <translation>没有编程编码</translation>
    </message>
    <message>
        <source>Please select a key first.</source>
        <translation>请先在图中选择一个键。</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Repeat:</source>
        <translation>重复：</translation>
    </message>
    <message>
        <source>Select the items that you need to delete first</source>
        <translation>请先选择一个需要删除的项！</translation>
    </message>
    <message>
        <source>Single Key(Choose a key below)</source>
        <translation>单键（请在下图选择一个键）</translation>
    </message>
    <message>
        <source>Update Successfully</source>
        <translation>更新完成！</translation>
    </message>
    <message>
        <source>Wait</source>
        <translation>等待</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>毫秒</translation>
    </message>
    <message>
        <source>no keyboard is plugged!</source>
        <translation>没有插入键盘</translation>
    </message>
    <message>
        <source>time(s) [0:Forever]</source>
        <translation>次[0:无限]</translation>
    </message>
</context>
<context>
    <name>FormKeyboard96</name>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>FormMacroEmoji</name>
    <message>
        <source>Please scan left side QR code for more details.</source>
        <translation>注：此功能需要安装Quorvex工具，具体请扫码左侧的二维码看详细的视频介绍。</translation>
    </message>
</context>
<context>
    <name>FormMacroMacro</name>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Delete a key</source>
        <translation>删除单键</translation>
    </message>
    <message>
        <source>Delete all key</source>
        <translation>删除所有键</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>记录</translation>
    </message>
    <message>
        <source>Select the items that you need to delete first</source>
        <translation>请先选择一个需要删除的项！</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
</context>
<context>
    <name>FormMacroPopup</name>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>不发码</translation>
    </message>
    <message>
        <source>Emoji</source>
        <translation>表情符号</translation>
    </message>
    <message>
        <source>Macro</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>Multimedia</source>
        <translation>多媒体键</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>Not clear which emoji: the settings file kept only part of it. It is one of these:</source>
        <translation>无法确定是哪个表情符号：设置文件只保存了它的一部分。它是以下之一：</translation>
    </message>
    <message>
        <source>Choose it again.</source>
        <translation>请重新选择。</translation>
    </message>
    <message>
        <source>Not clear which emoji: it is not in the emoji table.</source>
        <translation>无法确定是哪个表情符号：它不在表情符号表中。</translation>
    </message>
</context>
<context>
    <name>FormMacroShortcut</name>
    <message>
        <source>Please scan below QR code for more details.</source>
        <translation>*此功能需要在系统偏好键盘里设定，具体请扫码以下的二维码看详细的视频介绍。</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source> Backlit</source>
        <translation> 背光</translation>
    </message>
    <message>
        <source> Coding</source>
        <translation> 编码</translation>
    </message>
    <message>
        <source> Download All</source>
        <translation> 全部下载</translation>
    </message>
    <message>
        <source> Macro</source>
        <translation> 宏</translation>
    </message>
    <message>
        <source> Open</source>
        <translation> 打开</translation>
    </message>
    <message>
        <source> Save</source>
        <translation> 保存</translation>
    </message>
    <message>
        <source>Auto Update Firmware</source>
        <translation>在线更新固件</translation>
    </message>
    <message>
        <source>Backlit</source>
        <translation>背光</translation>
    </message>
    <message>
        <source>Coding</source>
        <translation>编码</translation>
    </message>
    <message>
        <source>Diagnostic</source>
        <translation>诊断</translation>
    </message>
    <message>
        <source>Dongle</source>
        <translation>无线接收器</translation>
    </message>
    <message>
        <source>Dongle Information</source>
        <translation>无线接收器信息</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Firmware update</source>
        <translation>固件更新</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>键盘</translation>
    </message>
    <message>
        <source>Keyboard Information</source>
        <translation>显示键盘信息</translation>
    </message>
    <message>
        <source>Keyboard model number does not match!</source>
        <translation>键盘型号不匹配！</translation>
    </message>
    <message>
        <source>Load Factory Default</source>
        <translation>恢复出厂设置</translation>
    </message>
    <message>
        <source>Macro</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>No backlit is programmed.</source>
        <translation>没有编程的背光</translation>
    </message>
    <message>
        <source>No coding is programmed.</source>
        <translation>没有编程编码</translation>
    </message>
    <message>
        <source>No keyboard is plugged!</source>
        <translation>没有插入键盘！</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Retrieve Keyboard</source>
        <translation>读取键盘设置</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>更新固件</translation>
    </message>
    <message>
        <source>Update Successfully</source>
        <translation>更新完成</translation>
    </message>
    <message>
        <source>Update failed</source>
        <translation>更新失败</translation>
    </message>
    <message>
        <source>Update successfully</source>
        <translation>更新完成！</translation>
    </message>
    <message>
        <source>A firmware update is running. Please wait until it has ended.</source>
        <translation>固件更新正在进行，请等待其结束。</translation>
    </message>
</context>
<context>
    <name>FirmwareImage</name>
    <message>
        <source>The file is not a firmware image for this device.</source>
        <translation>该文件不是此设备的固件。</translation>
    </message>
    <message>
        <source>The firmware file is too small.</source>
        <translation>固件文件太小。</translation>
    </message>
    <message>
        <source>The size of the firmware file is not a multiple of 64 bytes.</source>
        <translation>固件文件的大小不是64字节的整数倍。</translation>
    </message>
    <message>
        <source>The firmware file is larger than 16 MiB.</source>
        <translation>固件文件大于16 MiB。</translation>
    </message>
    <message>
        <source>The chosen firmware file is not a regular file.</source>
        <translation>所选的固件文件不是普通文件。</translation>
    </message>
</context>
<context>
    <name>FlashResult</name>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>opening the file</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>checking the image</source>
        <translation>检查固件</translation>
    </message>
    <message>
        <source>checking the profile</source>
        <translation>检查配置</translation>
    </message>
    <message>
        <source>switching the J2734 mode on</source>
        <translation>开启J2734模式</translation>
    </message>
    <message>
        <source>checking the profile tag</source>
        <translation>检查配置标签</translation>
    </message>
    <message>
        <source>selecting a flash bank</source>
        <translation>选择闪存区</translation>
    </message>
    <message>
        <source>checking the flash size</source>
        <translation>检查闪存大小</translation>
    </message>
    <message>
        <source>waiting for the firmware loader</source>
        <translation>等待固件加载程序</translation>
    </message>
    <message>
        <source>erasing the flash</source>
        <translation>擦除闪存</translation>
    </message>
    <message>
        <source>writing the flash</source>
        <translation>写入闪存</translation>
    </message>
    <message>
        <source>restarting the device</source>
        <translation>重启设备</translation>
    </message>
    <message>
        <source>waiting for the device to return</source>
        <translation>等待设备重新连接</translation>
    </message>
    <message>
        <source>switching the J2734 mode off</source>
        <translation>关闭J2734模式</translation>
    </message>
    <message>
        <source>checking which device the firmware loader belongs to</source>
        <translation>确认固件加载程序属于哪个设备</translation>
    </message>
    <message>
        <source>the receiver is in update mode</source>
        <translation>无线接收器处于更新模式</translation>
    </message>
    <message>
        <source>the keyboard is in update mode</source>
        <translation>键盘处于更新模式</translation>
    </message>
    <message>
        <source>%1: the device expects %2 KB</source>
        <translation>%1：设备需要 %2 KB</translation>
    </message>
    <message>
        <source>%1: no answer from the device (%2)</source>
        <translation>%1：设备无响应（%2）</translation>
    </message>
    <message>
        <source>%1: the device answered %2</source>
        <translation>%1：设备返回 %2</translation>
    </message>
    <message>
        <source>checking that the device is the one chosen</source>
        <translation>确认设备为所选设备</translation>
    </message>
    <message>
        <source>another device is in update mode</source>
        <translation>另一设备处于更新模式</translation>
    </message>
    <message>
        <source>the device changed after the update was chosen</source>
        <translation>选择更新后设备已更换</translation>
    </message>
    <message>
        <source>checking that the device is back from its restart</source>
        <translation>检查设备是否已重启完成</translation>
    </message>
    <message>
        <source>the device was not back from its restart</source>
        <translation>设备尚未重启完成</translation>
    </message>
    <message>
        <source>another device was plugged in during the update</source>
        <translation>更新期间插入了另一设备</translation>
    </message>
    <message>
        <source>the device could not be told apart from others after its restart</source>
        <translation>设备重启后无法与其他设备区分</translation>
    </message>
    <message>
        <source>checking which device came back from the firmware loader</source>
        <translation>确认从固件加载程序恢复的是哪个设备</translation>
    </message>
    <message>
        <source>another device came back from the firmware loader</source>
        <translation>从固件加载程序恢复的是另一设备</translation>
    </message>
</context>
<context>
    <name>FirmwareUpdateFlow</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>No keyboard is plugged!</source>
        <translation>没有插入键盘！</translation>
    </message>
    <message>
        <source>The firmware update failed: %1</source>
        <translation>固件更新失败：%1</translation>
    </message>
    <message>
        <source>firmware updating</source>
        <translation>固件更新中</translation>
    </message>
    <message>
        <source>The firmware update was successful.</source>
        <translation>固件更新成功</translation>
    </message>
    <message>
        <source>Keyboard model number does not match!</source>
        <translation>键盘型号不匹配！</translation>
    </message>
    <message>
        <source>Load factory default?</source>
        <translation>加载工厂默认设置？</translation>
    </message>
    <message>
        <source>Loading the factory default failed (%1).</source>
        <translation>加载工厂默认设置失败（%1）。</translation>
    </message>
    <message>
        <source>Firmware updating</source>
        <translation>固件更新中</translation>
    </message>
    <message>
        <source>The firmware version could not be read. Please try again in a moment.</source>
        <translation>无法读取固件版本，请稍后再试。</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>固件更新</translation>
    </message>
    <message>
        <source>It's already the latest version.</source>
        <translation>已经是最新版本。</translation>
    </message>
    <message>
        <source>The update service announced %1 files for a firmware of %2 parts.</source>
        <translation>更新服务公布了 %1 个文件，与固件的部分数（%2 个）不符。</translation>
    </message>
    <message>
        <source>No folder for the downloaded firmware could be made.</source>
        <translation>无法为下载的固件创建文件夹。</translation>
    </message>
    <message>
        <source>The downloaded file %1 is not a firmware image: %2</source>
        <translation>下载的文件 %1 不是固件映像：%2</translation>
    </message>
    <message>
        <source>The downloaded file %1 could not be saved: %2</source>
        <translation>下载的文件 %1 无法保存：%2</translation>
    </message>
    <message>
        <source>The firmware update failed with file %1: %2</source>
        <translation>固件更新在第 %1 个文件处失败：%2</translation>
    </message>
    <message>
        <source>The firmware update failed.</source>
        <translation>固件更新失败。</translation>
    </message>
</context>
<context>
    <name>UpdateTexts</name>
    <message>
        <source>The receiver is in update mode now. Updating it again with the right firmware file recovers it (Keyboard → Update Firmware → Dongle).</source>
        <translation>无线接收器现在处于更新模式。用正确的固件文件再次更新即可恢复（键盘 → 更新固件 → 无线接收器）。</translation>
    </message>
    <message>
        <source>The keyboard is in update mode now. Updating it again with the right firmware file recovers it (Keyboard → Update Firmware → Keyboard).</source>
        <translation>键盘现在处于更新模式。用正确的固件文件再次更新即可恢复（键盘 → 更新固件 → 键盘）。</translation>
    </message>
    <message>
        <source>%1 of %2 files were applied before the failure.</source>
        <translation>失败前已应用 %2 个文件中的 %1 个。</translation>
    </message>
    <message>
        <source>The receiver runs the firmware they brought.</source>
        <translation>无线接收器运行这些文件带来的固件。</translation>
    </message>
    <message>
        <source>The keyboard runs the firmware they brought.</source>
        <translation>键盘运行这些文件带来的固件。</translation>
    </message>
    <message>
        <source>The update was not applied: the receiver keeps its firmware.</source>
        <translation>更新未应用：无线接收器保留原有固件。</translation>
    </message>
    <message>
        <source>The update was not applied: the keyboard keeps its firmware.</source>
        <translation>更新未应用：键盘保留原有固件。</translation>
    </message>
    <message>
        <source>A device in update mode is attached whose firmware version this application does not know, so the update service cannot be asked. Updating it with its firmware file recovers it (Keyboard → Update Firmware → Dongle).</source>
        <translation>已连接一个处于更新模式的设备，本程序不知道它的固件版本，因此无法向更新服务查询。用它的固件文件更新即可恢复（键盘 → 更新固件 → 无线接收器）。</translation>
    </message>
    <message>
        <source>A device in update mode is attached whose firmware version this application does not know, so the update service cannot be asked. Updating it with its firmware file recovers it (Keyboard → Update Firmware → Keyboard).</source>
        <translation>已连接一个处于更新模式的设备，本程序不知道它的固件版本，因此无法向更新服务查询。用它的固件文件更新即可恢复（键盘 → 更新固件 → 键盘）。</translation>
    </message>
    <message>
        <source>The receiver was not back from its restart when file %1 of the update was due (it was unplugged, or is still restarting): the update stopped, and nothing more was sent.</source>
        <translation>轮到更新的第 %1 个文件时，无线接收器尚未重启完成（已被拔下，或仍在重启）：更新已停止，未再发送任何内容。</translation>
    </message>
    <message>
        <source>The keyboard was not back from its restart when file %1 of the update was due (it was unplugged, or is still restarting): the update stopped, and nothing more was sent.</source>
        <translation>轮到更新的第 %1 个文件时，键盘尚未重启完成（已被拔下，或仍在重启）：更新已停止，未再发送任何内容。</translation>
    </message>
    <message>
        <source>After its restart the receiver could not be told apart from other devices (the system does not say where it is plugged in): the update stopped before file %1, and nothing more was sent.</source>
        <translation>无线接收器重启后无法与其他设备区分（系统未提供它的插入位置）：更新在第 %1 个文件之前停止，未再发送任何内容。</translation>
    </message>
    <message>
        <source>After its restart the keyboard could not be told apart from other devices (the system does not say where it is plugged in): the update stopped before file %1, and nothing more was sent.</source>
        <translation>键盘重启后无法与其他设备区分（系统未提供它的插入位置）：更新在第 %1 个文件之前停止，未再发送任何内容。</translation>
    </message>
    <message>
        <source>%1 of %2 files went into the receiver.</source>
        <translation>%2 个文件中已有 %1 个写入无线接收器。</translation>
    </message>
    <message>
        <source>%1 of %2 files went into the keyboard.</source>
        <translation>%2 个文件中已有 %1 个写入键盘。</translation>
    </message>
    <message>
        <source>The receiver cannot be updated while a device in update mode is attached: the receiver is connected normally (not in update mode), so the device in update mode is another one, and it would take the receiver's firmware. To update the receiver, unplug the device in update mode first.</source>
        <translation>连接着处于更新模式的设备时无法更新无线接收器：无线接收器为正常连接（不在更新模式），因此处于更新模式的是另一设备，它会接收无线接收器的固件。若要更新无线接收器，请先拔下处于更新模式的设备。</translation>
    </message>
    <message>
        <source>The keyboard cannot be updated while a device in update mode is attached: the keyboard is connected normally (not in update mode), so the device in update mode is another one, and it would take the keyboard's firmware. To update the keyboard, unplug the device in update mode first.</source>
        <translation>连接着处于更新模式的设备时无法更新键盘：键盘为正常连接（不在更新模式），因此处于更新模式的是另一设备，它会接收键盘的固件。若要更新键盘，请先拔下处于更新模式的设备。</translation>
    </message>
    <message>
        <source>The receiver cannot be updated while the keyboard is in update mode.</source>
        <translation>键盘处于更新模式时无法更新无线接收器。</translation>
    </message>
    <message>
        <source>The keyboard cannot be updated while the receiver is in update mode.</source>
        <translation>无线接收器处于更新模式时无法更新键盘。</translation>
    </message>
    <message>
        <source>To recover the device in update mode instead: if it is a receiver, unplug the receiver connected normally and choose Keyboard → Update Firmware → Dongle; if it is a keyboard, unplug the keyboard connected normally and choose Keyboard → Update Firmware → Keyboard.</source>
        <translation>若要改为恢复处于更新模式的设备：如果它是无线接收器，请拔下正常连接的无线接收器，然后选择 键盘 → 更新固件 → 无线接收器；如果它是键盘，请拔下正常连接的键盘，然后选择 键盘 → 更新固件 → 键盘。</translation>
    </message>
    <message>
        <source>To recover the device in update mode instead: if it is a receiver, choose Keyboard → Update Firmware → Dongle; if it is a keyboard, unplug the keyboard connected normally and choose Keyboard → Update Firmware → Keyboard.</source>
        <translation>若要改为恢复处于更新模式的设备：如果它是无线接收器，请选择 键盘 → 更新固件 → 无线接收器；如果它是键盘，请拔下正常连接的键盘，然后选择 键盘 → 更新固件 → 键盘。</translation>
    </message>
    <message>
        <source>To recover the device in update mode instead: if it is a keyboard, choose Keyboard → Update Firmware → Keyboard; if it is a receiver, unplug the receiver connected normally and choose Keyboard → Update Firmware → Dongle.</source>
        <translation>若要改为恢复处于更新模式的设备：如果它是键盘，请选择 键盘 → 更新固件 → 键盘；如果它是无线接收器，请拔下正常连接的无线接收器，然后选择 键盘 → 更新固件 → 无线接收器。</translation>
    </message>
    <message>
        <source>Another receiver was plugged in and unplugged again after the update was chosen: nothing was sent. Unplug the receiver and plug it in again to use it.</source>
        <translation>选择更新后，另一个无线接收器被插入后又被拔下：未发送任何内容。请将无线接收器拔下后重新插入，才能使用它。</translation>
    </message>
    <message>
        <source>Another keyboard was plugged in and unplugged again after the update was chosen: nothing was sent. Unplug the keyboard and plug it in again to use it.</source>
        <translation>选择更新后，另一个键盘被插入后又被拔下：未发送任何内容。请将键盘拔下后重新插入，才能使用它。</translation>
    </message>
    <message>
        <source>A device in update mode was plugged in after the update was chosen: nothing was sent.</source>
        <translation>选择更新后插入了一个处于更新模式的设备：未发送任何内容。</translation>
    </message>
    <message>
        <source>The device in update mode was unplugged or replaced after the update was chosen: nothing was sent.</source>
        <translation>选择更新后，处于更新模式的设备被拔下或更换：未发送任何内容。</translation>
    </message>
    <message>
        <source>The receiver was unplugged after the update was chosen: nothing was sent.</source>
        <translation>选择更新后无线接收器被拔下：未发送任何内容。</translation>
    </message>
    <message>
        <source>A receiver was plugged in after the update was chosen: nothing was sent. Choose the update again to update the receiver attached now.</source>
        <translation>选择更新后插入了一个无线接收器：未发送任何内容。请重新选择更新，以更新当前连接的无线接收器。</translation>
    </message>
    <message>
        <source>The keyboard was unplugged after the update was chosen: nothing was sent.</source>
        <translation>选择更新后键盘被拔下：未发送任何内容。</translation>
    </message>
    <message>
        <source>A keyboard was plugged in after the update was chosen: nothing was sent. Choose the update again to update the keyboard attached now.</source>
        <translation>选择更新后插入了一个键盘：未发送任何内容。请重新选择更新，以更新当前连接的键盘。</translation>
    </message>
    <message>
        <source>The keyboard was unplugged while the question was open: nothing was sent.</source>
        <translation>询问期间键盘被拔下：未发送任何内容。</translation>
    </message>
    <message>
        <source>Another keyboard was plugged in and unplugged again while the question was open: nothing was sent. Unplug the keyboard and plug it in again to use it.</source>
        <translation>提问框打开期间，另一个键盘被插入后又被拔下：未发送任何内容。请将键盘拔下后重新插入，才能使用它。</translation>
    </message>
    <message>
        <source>Another keyboard was plugged in while the question was open: nothing was sent. Choose Load Factory Default again to reset the keyboard attached now.</source>
        <translation>询问期间插入了另一个键盘：未发送任何内容。请重新选择“恢复出厂设置”，以重置当前连接的键盘。</translation>
    </message>
    <message>
        <source>Another keyboard was plugged in while the question was open: nothing was sent. The keyboard attached now is another model, which this window cannot reset.</source>
        <translation>提问框打开期间插入了另一个键盘：未发送任何内容。当前连接的键盘是另一型号，本窗口无法将其恢复出厂设置。</translation>
    </message>
    <message>
        <source>The firmware update was applied, but the receiver's RF id was not checked: the receiver was not back from its restart.</source>
        <translation>固件更新已完成，但未检查无线接收器的射频 ID：无线接收器尚未重启完成。</translation>
    </message>
    <message>
        <source>An online update of the receiver flashes %1 files, and the receiver restarts after each. The system does not say which USB port the receiver is plugged into, so after a restart it could not be told apart from other devices: nothing was sent. Unplug the receiver and plug it in again, then choose the update again. If this box comes again, this computer does not say where the receiver is plugged in, and an online update of several files cannot be made on it.</source>
        <translation>无线接收器的在线更新要写入 %1 个文件，每个文件之后无线接收器都会重启。系统未提供无线接收器插在哪个 USB 端口，因此重启后无法将它与其他设备区分：未发送任何内容。请拔下无线接收器再重新插入，然后重新选择更新。如果再次出现此提示，说明这台电脑不提供无线接收器插在哪个 USB 端口，无法在这台电脑上进行包含多个文件的在线更新。</translation>
    </message>
    <message>
        <source>An online update of the keyboard flashes %1 files, and the keyboard restarts after each. The system does not say which USB port the keyboard is plugged into (it may be connected over Bluetooth), so after a restart it could not be told apart from other devices: nothing was sent. Connect the keyboard by its USB cable (unplug it and plug it in again if it is), then choose the update again. If this box comes again, this computer does not say where the keyboard is plugged in, and an online update of several files cannot be made on it.</source>
        <translation>键盘的在线更新要写入 %1 个文件，每个文件之后键盘都会重启。系统未提供键盘插在哪个 USB 端口（它可能是通过蓝牙连接的），因此重启后无法将它与其他设备区分：未发送任何内容。请用 USB 线连接键盘（如已用 USB 线连接，请拔下再重新插入），然后重新选择更新。如果再次出现此提示，说明这台电脑不提供键盘插在哪个 USB 端口，无法在这台电脑上进行包含多个文件的在线更新。</translation>
    </message>
    <message>
        <source>The receiver was not back at its USB port from its restart when file %1 of the update was due, and another device was plugged in during the update, at another port or where the system does not say (it may be the receiver, plugged in elsewhere): the update stopped, and nothing more was sent.</source>
        <translation>轮到更新的第 %1 个文件时，无线接收器尚未在原来的 USB 端口上重启完成，而更新期间在另一端口或系统未提供位置之处插入了另一设备（可能就是插到别处的该无线接收器）：更新已停止，未再发送任何内容。</translation>
    </message>
    <message>
        <source>The keyboard was not back at its USB port from its restart when file %1 of the update was due, and another device was plugged in during the update, at another port or where the system does not say (it may be the keyboard, plugged in elsewhere): the update stopped, and nothing more was sent.</source>
        <translation>轮到更新的第 %1 个文件时，键盘尚未在原来的 USB 端口上重启完成，而更新期间在另一端口或系统未提供位置之处插入了另一设备（可能就是插到别处的该键盘）：更新已停止，未再发送任何内容。</translation>
    </message>
    <message>
        <source>After its restart the receiver could not be told apart from the other devices plugged in during the update: the update stopped before file %1, and nothing more was sent.</source>
        <translation>无线接收器重启后无法与更新期间插入的其他设备区分：更新在第 %1 个文件之前停止，未再发送任何内容。</translation>
    </message>
    <message>
        <source>After its restart the keyboard could not be told apart from the other devices plugged in during the update: the update stopped before file %1, and nothing more was sent.</source>
        <translation>键盘重启后无法与更新期间插入的其他设备区分：更新在第 %1 个文件之前停止，未再发送任何内容。</translation>
    </message>
    <message>
        <source>Another device was plugged in at the receiver's USB port during the update: the update stopped before file %1, and nothing more was sent.</source>
        <translation>更新期间在无线接收器的 USB 端口上插入了另一设备：更新在第 %1 个文件之前停止，未再发送任何内容。</translation>
    </message>
    <message>
        <source>Another device was plugged in at the keyboard's USB port during the update: the update stopped before file %1, and nothing more was sent.</source>
        <translation>更新期间在键盘的 USB 端口上插入了另一设备：更新在第 %1 个文件之前停止，未再发送任何内容。</translation>
    </message>
    <message>
        <source>Unplug any device plugged in during the update, unplug the receiver to update and plug it in again, then choose the update again.</source>
        <translation>请拔下更新期间插入的设备，再拔下要更新的无线接收器并重新插入，然后重新选择更新。</translation>
    </message>
    <message>
        <source>Unplug any device plugged in during the update, unplug the keyboard to update and plug it in again, then choose the update again.</source>
        <translation>请拔下更新期间插入的设备，再拔下要更新的键盘并重新插入，然后重新选择更新。</translation>
    </message>
    <message>
        <source>The firmware update was applied, but the receiver's RF id was not checked: the receiver was not back at its USB port from its restart, and another device was plugged in during the update, at another port or where the system does not say.</source>
        <translation>固件更新已完成，但未检查无线接收器的射频 ID：无线接收器尚未在原来的 USB 端口上重启完成，而更新期间在另一端口或系统未提供位置之处插入了另一设备。</translation>
    </message>
    <message>
        <source>The firmware update was applied, but the receiver's RF id was not checked: the system does not say which USB port the receiver is plugged into, so the receiver back from its restart could not be told to be the one updated.</source>
        <translation>固件更新已完成，但未检查无线接收器的射频 ID：系统未提供无线接收器插在哪个 USB 端口，因此无法确认重启后的无线接收器就是已更新的那个。</translation>
    </message>
    <message>
        <source>The firmware update was applied, but the receiver's RF id was not checked: the receiver could not be told apart from the other devices plugged in during the update.</source>
        <translation>固件更新已完成，但未检查无线接收器的射频 ID：无法将无线接收器与更新期间插入的其他设备区分。</translation>
    </message>
    <message>
        <source>The firmware update was applied, but the receiver's RF id was not checked: another device was plugged in at the receiver's USB port during the update.</source>
        <translation>固件更新已完成，但未检查无线接收器的射频 ID：更新期间在无线接收器的 USB 端口上插入了另一设备。</translation>
    </message>
    <message>
        <source>To have it checked, unplug any device plugged in during the update, unplug the receiver updated and plug it in again, then choose Keyboard → Auto Update Firmware → Dongle: the RF id is checked then, even when there is no newer firmware.</source>
        <translation>如需检查，请拔下更新期间插入的设备，再拔下已更新的无线接收器并重新插入，然后选择 键盘 → 在线更新固件 → 无线接收器：届时即使没有更新的固件，也会检查射频 ID。</translation>
    </message>
    <message>
        <source>The receiver's RF id, which was not checked after its last update, has been checked now.</source>
        <translation>上次更新后未检查的无线接收器射频 ID 现已检查。</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1%2</translation>
    </message>
    <message>
        <source>The receiver is in update mode now. Choosing the online update again recovers it (Keyboard → Auto Update Firmware → Dongle).</source>
        <translation>无线接收器现在处于更新模式。再次选择在线更新即可恢复（键盘 → 在线更新固件 → 无线接收器）。</translation>
    </message>
    <message>
        <source>The keyboard is in update mode now. Choosing the online update again recovers it (Keyboard → Auto Update Firmware → Keyboard).</source>
        <translation>键盘现在处于更新模式。再次选择在线更新即可恢复（键盘 → 在线更新固件 → 键盘）。</translation>
    </message>
    <message>
        <source>All %1 files of the update went into the keyboard.</source>
        <translation>更新的全部 %1 个文件均已写入键盘。</translation>
    </message>
    <message>
        <source>The file of the update went into the keyboard.</source>
        <translation>更新的文件已写入键盘。</translation>
    </message>
    <message>
        <source>The keyboard did not come back from its last restart: it is attached as its firmware loader.</source>
        <translation>键盘未从最后一次重启中恢复：它以固件加载程序的身份连接着。</translation>
    </message>
    <message>
        <source>The keyboard was not back from its last restart (it was unplugged, is still restarting, or stayed in update mode).</source>
        <translation>键盘尚未从最后一次重启中恢复（已被拔下、仍在重启，或停留在更新模式）。</translation>
    </message>
    <message>
        <source>The keyboard was not back at its USB port from its last restart, and another device was plugged in during the update, at another port or where the system does not say (it may be the keyboard, plugged in elsewhere).</source>
        <translation>键盘尚未在原来的 USB 端口上从最后一次重启中恢复，而更新期间在另一端口或系统未提供位置之处插入了另一设备（可能就是插到别处的该键盘）。</translation>
    </message>
    <message>
        <source>Another device was plugged in at the keyboard's USB port during the update, and the keyboard was not back there from its last restart.</source>
        <translation>更新期间在键盘的 USB 端口上插入了另一设备，而键盘尚未在该端口上从最后一次重启中恢复。</translation>
    </message>
    <message>
        <source>After its last restart the keyboard could not be told apart from the other devices plugged in during the update.</source>
        <translation>最后一次重启后，无法将键盘与更新期间插入的其他设备区分。</translation>
    </message>
    <message>
        <source>The file of the update went into the first device in update mode that attached after the keyboard was told to restart into its update mode: the system does not say which USB port the keyboard is plugged into, so that device could not be told by its port to be the keyboard.</source>
        <translation>更新的文件已写入键盘被要求重启进入更新模式之后第一个连接的处于更新模式的设备：系统未提供键盘插在哪个 USB 端口，因此无法凭端口确认该设备就是键盘。</translation>
    </message>
    <message>
        <source>The keyboard was not back from its last restart. If another device was plugged in during the update, the file may have gone into that device instead.</source>
        <translation>键盘尚未从最后一次重启中恢复。如果更新期间插入了其他设备，文件可能已写入了那个设备。</translation>
    </message>
    <message>
        <source>Unplug any device plugged in during the update, unplug the keyboard and plug it in again, then choose Keyboard → Auto Update Firmware → Keyboard: if the update has not taken, it is made again.</source>
        <translation>请拔下更新期间插入的设备，再拔下键盘并重新插入，然后选择 键盘 → 在线更新固件 → 键盘：如果更新尚未生效，将重新进行更新。</translation>
    </message>
    <message>
        <source>The firmware went into the device in update mode that was attached, but another device came back from it, not the receiver: that device in update mode was not the receiver.</source>
        <translation>固件已写入所连接的处于更新模式的设备，但从中恢复的是另一设备，而不是无线接收器：那台处于更新模式的设备并不是无线接收器。</translation>
    </message>
    <message>
        <source>The firmware went into the device in update mode that was attached, but another device came back from it, not the keyboard: that device in update mode was not the keyboard.</source>
        <translation>固件已写入所连接的处于更新模式的设备，但从中恢复的是另一设备，而不是键盘：那台处于更新模式的设备并不是键盘。</translation>
    </message>
    <message>
        <source>The update stopped there, and nothing more was sent.</source>
        <translation>更新就此停止，未再发送任何内容。</translation>
    </message>
    <message>
        <source>The receiver stays in update mode. Plug it in again, then choose the online update again: that recovers it (Keyboard → Auto Update Firmware → Dongle).</source>
        <translation>无线接收器仍处于更新模式。请重新插入它，然后再次选择在线更新即可恢复（键盘 → 在线更新固件 → 无线接收器）。</translation>
    </message>
    <message>
        <source>The keyboard stays in update mode. Plug it in again, then choose the online update again: that recovers it (Keyboard → Auto Update Firmware → Keyboard).</source>
        <translation>键盘仍处于更新模式。请重新插入它，然后再次选择在线更新即可恢复（键盘 → 在线更新固件 → 键盘）。</translation>
    </message>
    <message>
        <source>The receiver stays in update mode. Plug it in again, then update it again with the right firmware file: that recovers it (Keyboard → Update Firmware → Dongle).</source>
        <translation>无线接收器仍处于更新模式。请重新插入它，然后用正确的固件文件再次更新即可恢复（键盘 → 更新固件 → 无线接收器）。</translation>
    </message>
    <message>
        <source>The keyboard stays in update mode. Plug it in again, then update it again with the right firmware file: that recovers it (Keyboard → Update Firmware → Keyboard).</source>
        <translation>键盘仍处于更新模式。请重新插入它，然后用正确的固件文件再次更新即可恢复（键盘 → 更新固件 → 键盘）。</translation>
    </message>
    <message>
        <source>The receiver is in update mode, and another device in update mode was plugged in after it, at another USB port: that device would take the receiver's firmware, so nothing was sent.</source>
        <translation>无线接收器处于更新模式，而在它之后又有另一台处于更新模式的设备插在了另一个 USB 端口上：那台设备会接收无线接收器的固件，因此未发送任何内容。</translation>
    </message>
    <message>
        <source>The keyboard is in update mode, and another device in update mode was plugged in after it, at another USB port: that device would take the keyboard's firmware, so nothing was sent.</source>
        <translation>键盘处于更新模式，而在它之后又有另一台处于更新模式的设备插在了另一个 USB 端口上：那台设备会接收键盘的固件，因此未发送任何内容。</translation>
    </message>
    <message>
        <source>The receiver cannot be updated while the keyboard is in update mode, and another device in update mode was plugged in after the keyboard, at another USB port: nothing was sent.</source>
        <translation>键盘处于更新模式时无法更新无线接收器，而且在键盘之后又有另一台处于更新模式的设备插在了另一个 USB 端口上：未发送任何内容。</translation>
    </message>
    <message>
        <source>The keyboard cannot be updated while the receiver is in update mode, and another device in update mode was plugged in after the receiver, at another USB port: nothing was sent.</source>
        <translation>无线接收器处于更新模式时无法更新键盘，而且在无线接收器之后又有另一台处于更新模式的设备插在了另一个 USB 端口上：未发送任何内容。</translation>
    </message>
    <message>
        <source>To recover the receiver, unplug the device in update mode that was plugged in last, unplug the receiver and plug it in again, then choose the online update again (Keyboard → Auto Update Firmware → Dongle).</source>
        <translation>若要恢复无线接收器，请拔下最后插入的处于更新模式的设备，再拔下无线接收器并重新插入，然后再次选择在线更新（键盘 → 在线更新固件 → 无线接收器）。</translation>
    </message>
    <message>
        <source>To recover the keyboard, unplug the device in update mode that was plugged in last, unplug the keyboard and plug it in again, then choose the online update again (Keyboard → Auto Update Firmware → Keyboard).</source>
        <translation>若要恢复键盘，请拔下最后插入的处于更新模式的设备，再拔下键盘并重新插入，然后再次选择在线更新（键盘 → 在线更新固件 → 键盘）。</translation>
    </message>
    <message>
        <source>To recover the receiver, unplug the device in update mode that was plugged in last, unplug the receiver and plug it in again, then update it again with the right firmware file (Keyboard → Update Firmware → Dongle).</source>
        <translation>若要恢复无线接收器，请拔下最后插入的处于更新模式的设备，再拔下无线接收器并重新插入，然后用正确的固件文件再次更新（键盘 → 更新固件 → 无线接收器）。</translation>
    </message>
    <message>
        <source>To recover the keyboard, unplug the device in update mode that was plugged in last, unplug the keyboard and plug it in again, then update it again with the right firmware file (Keyboard → Update Firmware → Keyboard).</source>
        <translation>若要恢复键盘，请拔下最后插入的处于更新模式的设备，再拔下键盘并重新插入，然后用正确的固件文件再次更新（键盘 → 更新固件 → 键盘）。</translation>
    </message>
    <message>
        <source>The firmware went into the device in update mode that was attached, but the receiver did not come back from its restart: it is attached as its firmware loader again.</source>
        <translation>固件已写入所连接的处于更新模式的设备，但无线接收器未从重启中恢复：它又以固件加载程序的身份连接着。</translation>
    </message>
    <message>
        <source>The firmware went into the device in update mode that was attached, but the keyboard did not come back from its restart: it is attached as its firmware loader again.</source>
        <translation>固件已写入所连接的处于更新模式的设备，但键盘未从重启中恢复：它又以固件加载程序的身份连接着。</translation>
    </message>
    <message>
        <source>The firmware went into the device in update mode that was attached, but the receiver was not back from its restart by the end of the wait, and another device was plugged in meanwhile, at another port or where the system does not say (it may be the receiver, plugged in elsewhere).</source>
        <translation>固件已写入所连接的处于更新模式的设备，但等待结束时无线接收器尚未从重启中恢复，而其间在另一端口或系统未提供位置之处插入了另一设备（可能就是插到别处的该无线接收器）。</translation>
    </message>
    <message>
        <source>The firmware went into the device in update mode that was attached, but the keyboard was not back from its restart by the end of the wait, and another device was plugged in meanwhile, at another port or where the system does not say (it may be the keyboard, plugged in elsewhere).</source>
        <translation>固件已写入所连接的处于更新模式的设备，但等待结束时键盘尚未从重启中恢复，而其间在另一端口或系统未提供位置之处插入了另一设备（可能就是插到别处的该键盘）。</translation>
    </message>
    <message>
        <source>The firmware went into the device in update mode that was attached, but the receiver was not back from its restart by the end of the wait (it was unplugged, is still restarting, or stayed in update mode).</source>
        <translation>固件已写入所连接的处于更新模式的设备，但等待结束时无线接收器尚未从重启中恢复（已被拔下、仍在重启，或停留在更新模式）。</translation>
    </message>
    <message>
        <source>The firmware went into the device in update mode that was attached, but the keyboard was not back from its restart by the end of the wait (it was unplugged, is still restarting, or stayed in update mode).</source>
        <translation>固件已写入所连接的处于更新模式的设备，但等待结束时键盘尚未从重启中恢复（已被拔下、仍在重启，或停留在更新模式）。</translation>
    </message>
    <message>
        <source>The receiver is in update mode, and more than one device in update mode is attached, none of which can be told by its USB port to be the receiver: the firmware could go into another device, so nothing was sent.</source>
        <translation>无线接收器处于更新模式，而连接着不止一台处于更新模式的设备，无法根据 USB 端口确认其中哪一台是无线接收器：固件可能写入另一设备，因此未发送任何内容。</translation>
    </message>
    <message>
        <source>The keyboard is in update mode, and more than one device in update mode is attached, none of which can be told by its USB port to be the keyboard: the firmware could go into another device, so nothing was sent.</source>
        <translation>键盘处于更新模式，而连接着不止一台处于更新模式的设备，无法根据 USB 端口确认其中哪一台是键盘：固件可能写入另一设备，因此未发送任何内容。</translation>
    </message>
    <message>
        <source>The receiver cannot be updated while the keyboard is in update mode and more than one device in update mode is attached: nothing was sent.</source>
        <translation>键盘处于更新模式且连接着不止一台处于更新模式的设备时，无法更新无线接收器：未发送任何内容。</translation>
    </message>
    <message>
        <source>The keyboard cannot be updated while the receiver is in update mode and more than one device in update mode is attached: nothing was sent.</source>
        <translation>无线接收器处于更新模式且连接着不止一台处于更新模式的设备时，无法更新键盘：未发送任何内容。</translation>
    </message>
    <message>
        <source>To recover the receiver, unplug every device in update mode and plug in again only the receiver, then choose the online update again (Keyboard → Auto Update Firmware → Dongle).</source>
        <translation>若要恢复无线接收器，请拔下所有处于更新模式的设备，只重新插入无线接收器，然后再次选择在线更新（键盘 → 在线更新固件 → 无线接收器）。</translation>
    </message>
    <message>
        <source>To recover the keyboard, unplug every device in update mode and plug in again only the keyboard, then choose the online update again (Keyboard → Auto Update Firmware → Keyboard).</source>
        <translation>若要恢复键盘，请拔下所有处于更新模式的设备，只重新插入键盘，然后再次选择在线更新（键盘 → 在线更新固件 → 键盘）。</translation>
    </message>
    <message>
        <source>To recover the receiver, unplug every device in update mode and plug in again only the receiver, then update it again with the right firmware file (Keyboard → Update Firmware → Dongle).</source>
        <translation>若要恢复无线接收器，请拔下所有处于更新模式的设备，只重新插入无线接收器，然后用正确的固件文件再次更新（键盘 → 更新固件 → 无线接收器）。</translation>
    </message>
    <message>
        <source>To recover the keyboard, unplug every device in update mode and plug in again only the keyboard, then update it again with the right firmware file (Keyboard → Update Firmware → Keyboard).</source>
        <translation>若要恢复键盘，请拔下所有处于更新模式的设备，只重新插入键盘，然后用正确的固件文件再次更新（键盘 → 更新固件 → 键盘）。</translation>
    </message>
    <message>
        <source>The receiver cannot be updated while more than one device in update mode is attached: this application does not know whose they are, and the firmware would go into the one plugged in last, so nothing was sent.</source>
        <translation>连接着不止一台处于更新模式的设备时无法更新无线接收器：本程序不知道它们分别属于哪台设备，而固件会写入最后插入的那一台，因此未发送任何内容。</translation>
    </message>
    <message>
        <source>The keyboard cannot be updated while more than one device in update mode is attached: this application does not know whose they are, and the firmware would go into the one plugged in last, so nothing was sent.</source>
        <translation>连接着不止一台处于更新模式的设备时无法更新键盘：本程序不知道它们分别属于哪台设备，而固件会写入最后插入的那一台，因此未发送任何内容。</translation>
    </message>
    <message>
        <source>To update the receiver, unplug the devices in update mode first.</source>
        <translation>若要更新无线接收器，请先拔下处于更新模式的设备。</translation>
    </message>
    <message>
        <source>To update the keyboard, unplug the devices in update mode first.</source>
        <translation>若要更新键盘，请先拔下处于更新模式的设备。</translation>
    </message>
    <message>
        <source>To recover a device in update mode, unplug every device in update mode and plug in again only that one; then, if it is a receiver, unplug the receiver connected normally and choose Keyboard → Update Firmware → Dongle; if it is a keyboard, unplug the keyboard connected normally and choose Keyboard → Update Firmware → Keyboard.</source>
        <translation>若要恢复某台处于更新模式的设备，请拔下所有处于更新模式的设备，只重新插入那一台；然后，如果它是无线接收器，请拔下正常连接的无线接收器，再选择 键盘 → 更新固件 → 无线接收器；如果它是键盘，请拔下正常连接的键盘，再选择 键盘 → 更新固件 → 键盘。</translation>
    </message>
    <message>
        <source>To recover a device in update mode, unplug every device in update mode and plug in again only that one; then, if it is a receiver, choose Keyboard → Update Firmware → Dongle; if it is a keyboard, unplug the keyboard connected normally and choose Keyboard → Update Firmware → Keyboard.</source>
        <translation>若要恢复某台处于更新模式的设备，请拔下所有处于更新模式的设备，只重新插入那一台；然后，如果它是无线接收器，请选择 键盘 → 更新固件 → 无线接收器；如果它是键盘，请拔下正常连接的键盘，再选择 键盘 → 更新固件 → 键盘。</translation>
    </message>
    <message>
        <source>To recover a device in update mode, unplug every device in update mode and plug in again only that one; then, if it is a keyboard, choose Keyboard → Update Firmware → Keyboard; if it is a receiver, unplug the receiver connected normally and choose Keyboard → Update Firmware → Dongle.</source>
        <translation>若要恢复某台处于更新模式的设备，请拔下所有处于更新模式的设备，只重新插入那一台；然后，如果它是键盘，请选择 键盘 → 更新固件 → 键盘；如果它是无线接收器，请拔下正常连接的无线接收器，再选择 键盘 → 更新固件 → 无线接收器。</translation>
    </message>
    <message>
        <source>To recover a device in update mode, unplug every device in update mode and plug in again only that one; then, if it is a keyboard, choose Keyboard → Update Firmware → Keyboard; if it is a receiver, choose Keyboard → Update Firmware → Dongle.</source>
        <translation>若要恢复某台处于更新模式的设备，请拔下所有处于更新模式的设备，只重新插入那一台；然后，如果它是键盘，请选择 键盘 → 更新固件 → 键盘；如果它是无线接收器，请选择 键盘 → 更新固件 → 无线接收器。</translation>
    </message>
    <message>
        <source>The firmware of the update went into the receiver, but the receiver did not come back from its last restart.</source>
        <translation>更新的固件已写入无线接收器，但无线接收器未从最后一次重启中恢复。</translation>
    </message>
    <message>
        <source>The firmware went into the receiver and the receiver is back, but it is still in its J2734 mode. Updating it with a J2734 firmware file for it switches that mode off (Keyboard → Update Firmware → Dongle).</source>
        <translation>固件已写入无线接收器，无线接收器也已恢复，但它仍处于J2734模式。用适合它的J2734固件文件更新即可关闭该模式（键盘 → 更新固件 → 无线接收器）。</translation>
    </message>
    <message>
        <source>The firmware went into the receiver and the receiver is back, but it is still in its J2734 mode. Updating it again with the same firmware file switches that mode off (Keyboard → Update Firmware → Dongle).</source>
        <translation>固件已写入无线接收器，无线接收器也已恢复，但它仍处于J2734模式。用同一个固件文件再次更新即可关闭该模式（键盘 → 更新固件 → 无线接收器）。</translation>
    </message>
    <message>
        <source>The firmware went into the keyboard and the keyboard is back, but it is still in its J2734 mode. Updating it with a J2734 firmware file for it switches that mode off (Keyboard → Update Firmware → Keyboard).</source>
        <translation>固件已写入键盘，键盘也已恢复，但它仍处于J2734模式。用适合它的J2734固件文件更新即可关闭该模式（键盘 → 更新固件 → 键盘）。</translation>
    </message>
    <message>
        <source>The firmware went into the keyboard and the keyboard is back, but it is still in its J2734 mode. Updating it again with the same firmware file switches that mode off (Keyboard → Update Firmware → Keyboard).</source>
        <translation>固件已写入键盘，键盘也已恢复，但它仍处于J2734模式。用同一个固件文件再次更新即可关闭该模式（键盘 → 更新固件 → 键盘）。</translation>
    </message>
    <message>
        <source>The firmware went into the device in update mode that was attached, and a keyboard of another model than the one this window is for came back from it, connected normally: that device in update mode was that keyboard, and it runs the firmware that went into it.</source>
        <translation>固件已写入所连接的处于更新模式的设备，从中恢复并正常连接的是一台型号与本窗口所对应型号不同的键盘：那台处于更新模式的设备就是这台键盘，它现在运行的是写入的固件。</translation>
    </message>
</context>
<context>
    <name>UpdateServiceClient</name>
    <message>
        <source>The update service failed: %1</source>
        <translation>更新服务出错：%1</translation>
    </message>
    <message>
        <source>The update service sent no %1.</source>
        <translation>更新服务没有返回 %1。</translation>
    </message>
    <message>
        <source>The update service sent an unreadable file count.</source>
        <translation>更新服务返回的文件数量无法识别。</translation>
    </message>
    <message>
        <source>The update service sent a damaged file.</source>
        <translation>更新服务返回的文件已损坏。</translation>
    </message>
    <message>
        <source>The update service sent a reply larger than any firmware file.</source>
        <translation>更新服务发送的回复大于任何固件文件。</translation>
    </message>
    <message>
        <source>no answer in time</source>
        <translation>未及时应答</translation>
    </message>
    <message>
        <source>The update service sent an unreadable reply.</source>
        <translation>更新服务发送了无法读取的回复。</translation>
    </message>
    <message>
        <source>The update service sent a compressed reply, which is not taken.</source>
        <translation>更新服务发送了压缩的回复，不予接受。</translation>
    </message>
    <message>
        <source>the service answered %1</source>
        <translation>服务返回 %1</translation>
    </message>
</context>
<context>
    <name>UpdateServiceSettings</name>
    <message>
        <source>The update service address &quot;%1&quot; is not an http or https URL.</source>
        <translation>更新服务地址“%1”不是 http 或 https 网址。</translation>
    </message>
    <message>
        <source>The update service namespace is empty.</source>
        <translation>更新服务的命名空间为空。</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>File save failed!</source>
        <translation>文件保存失败！</translation>
    </message>
    <message>
        <source>The settings file keeps only the first %1 steps of the macros of these keys: %2.</source>
        <translation>设置文件只保存以下按键宏的前 %1 步：%2。</translation>
    </message>
</context>
<context>
    <name>MacroRecords</name>
    <message>
        <source>Key %1: the macro is too long (%2 bytes, at most %3).</source>
        <translation>按键 %1：宏太长（%2 字节，最多 %3 字节）。</translation>
    </message>
    <message>
        <source>Key %1: step %2 cannot be stored.</source>
        <translation>按键 %1：第 %2 步无法保存。</translation>
    </message>
    <message>
        <source>Key %1: the emoji is not in the emoji table.</source>
        <translation>按键 %1：表情符号不在表情符号表中。</translation>
    </message>
    <message>
        <source>Key %1: no shortcut is chosen.</source>
        <translation>按键 %1：没有选择快捷键。</translation>
    </message>
    <message>
        <source>Key %1: which emoji it holds is not clear (the settings file kept only part of it). Choose its emoji again.</source>
        <translation>按键 %1：无法确定它的表情符号（设置文件只保存了其中一部分）。请重新选择它的表情符号。</translation>
    </message>
</context>
<context>
    <name>LedScripts</name>
    <message>
        <source>Script %1, step %2: %3 is out of range.</source>
        <translation>脚本 %1，第 %2 步：%3 超出范围。</translation>
    </message>
    <message>
        <source>Script %1 is too long (%2 lines, at most %3).</source>
        <translation>脚本 %1 太长（%2 行，最多 %3 行）。</translation>
    </message>
    <message>
        <source>Script %1: repeat count %2 is out of range.</source>
        <translation>脚本 %1：重复次数 %2 超出范围。</translation>
    </message>
    <message>
        <source>speed %1</source>
        <translation>速度 %1</translation>
    </message>
    <message>
        <source>effect %1</source>
        <translation>效果 %1</translation>
    </message>
    <message>
        <source>brightness %1</source>
        <translation>亮度 %1</translation>
    </message>
    <message>
        <source>wait %1</source>
        <translation>等待 %1</translation>
    </message>
</context>
<context>
    <name>MacroTransfer</name>
    <message>
        <source>The other keys were downloaded.</source>
        <translation>其他按键已下载。</translation>
    </message>
</context>
</TS>

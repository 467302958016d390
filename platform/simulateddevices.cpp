/*
 * Simulates the family's command sets on top of SimulatedDevice: keyboards, the RF receiver and
 * the firmware loader each answer command bytes in answer(), which handleCommand() reaches once no
 * injected command fault applies. Device state lives in shared state objects (keyboard state,
 * receiver state, flash), so a device that restarts as the loader, or as itself, is rebuilt around
 * the same state. A restart is queued by restartAfterReply() and runs when the host has read the
 * reply's last report (replyTaken()), or else before the next command is answered. The loader
 * commands (profile checks, bank select, erase, write, protect) share answerLoaderCommand(), which
 * works on a flash area and a session that says which region is open. makeSimulatedDevice() picks
 * the class by product ID.
 */
#include "simulateddevices.h"

#include "platform/linkconfig.h"

#include <QLoggingCategory>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcSimulator)

namespace {

constexpr int MacroSlotBytes = 64;
// Size of one flash bank: it bounds a write's 16-bit address within a bank and the bank numbers
// that bank select accepts.
constexpr int BankBytes = 64 * 1024;
// Valid RF channels are 0 to 39; commands naming channel 40 or above are refused.
constexpr int RfChannels = 40;
const QByteArray ReceiverProduct = QByteArrayLiteral("2.4G Receiver");
const QByteArray LoaderProduct = QByteArrayLiteral("ISP Loader");

uint8_t byteAt(const QByteArray &data, int i)
{
    // Converts to unsigned so bytes above 0x7F keep their value: 0xFF gives 255, not -1.
    return uint8_t(data.at(i));
}

// Operand bytes that follow each LED script opcode.
int scriptOperandCount(uint8_t opcode)
{
    // Returns -1 for any other opcode; a script line's operand count is never negative, so an
    // unknown opcode is always refused.
    switch (opcode) {
    case 0x80: return 3;   // assign variable: 0F, value lo, hi
    case 0xC0: return 2;   // wait: ms lo, hi
    case 0x06: return 1;   // global intensity
    case 0x44: return 5;   // single key: code, key, r, g, b
    case 0x4A: return 4;   // all keys: code|speed, r, g, b
    case 0x88: return 3;   // deduct variable: 0F 01 00
    case 0xE4: return 5;   // if-go: 0F 00 00 04 00
    case 0xF0: return 2;   // goto: 00 00
    case 0xFF: return 0;   // end
    default: return -1;
    }
}

} // namespace

// ---------------------------------------------------------------------------

QByteArray &SimulatedFlash::memory(Region region)
{
    // Builds the area on first use, and again whenever the configured KiB no longer match its
    // size. A rebuild loses the old contents. For example, applicationKB 32 gives 32768 bytes of
    // 0xFF.
    QByteArray &area = region == Application ? application : loaderRegion;
    const int size = (region == Application ? applicationKB : loaderRegionKB) * 1024;
    if (area.size() != size)
        area = QByteArray(size, char(0xFF));
    return area;
}

void SimulatedFlash::erase(Region region)
{
    // Erase resets the whole region to 0xFF and lifts write protection; onErase lets a state
    // object drop data kept in that region.
    memory(region).fill(char(0xFF));
    isProtected = false;
    ++eraseCount;
    if (onErase)
        onErase(region);
}

SimulatedKeyboardState::SimulatedKeyboardState()
{
    // OS settings of RF, BT1..3, USB; last connection BT1; hot keys; RF
    // address; three Bluetooth addresses (BT3 unpaired); battery 66 %.
    infoBlock = QByteArray::fromHex("0001000000"
                                    "01"
                                    "00"
                                    "1a2b3c4d"
                                    "dca632010203"
                                    "dca632040506"
                                    "000000000000"
                                    "02");
    // Every RF channel reports 125 good packets by default, as long as a receiver listens on it.
    rfGoodPackets.fill(125);
    eraseMacros();
}

void SimulatedKeyboardState::eraseMacros()
{
    // A negative slot count gives no slots rather than a failure. Each slot starts as 64 bytes of
    // 0xFF.
    macroSlots = QVector<QByteArray>(std::max(0, macroSlotCount), QByteArray(MacroSlotBytes, char(0xFF)));
}

SimulatedReceiverState::SimulatedReceiverState()
{
    flash.applicationKB = 32;
    // The RF id is kept in the application area: erasing it loses the id.
    flash.onErase = [this](SimulatedFlash::Region region) {
        if (region == SimulatedFlash::Application)
            rfId = {0xFF, 0xFF, 0xFF, 0xFF};
    };
}

// ---------------------------------------------------------------------------

SimulatedFamilyDevice::SimulatedFamilyDevice(uint16_t productId, const QByteArray &product)
    : SimulatedDevice(LinkConfig::FamilyVendorId, productId, product)
{
}

void SimulatedFamilyDevice::failCommand(uint8_t command, CommandFault fault, uint8_t status, int times)
{
    failCommand(command, fault, status, times, FaultMatch());
}

void SimulatedFamilyDevice::failCommand(uint8_t command, CommandFault fault, uint8_t status, int times,
                                        const FaultMatch &match)
{
    // A count of zero adds no fault. A negative count is never decremented in handleCommand, so
    // that fault applies to every matching command.
    if (times == 0)
        return;
    QMutexLocker locker(&m_faultLock);
    m_faults.insert(command, Fault{fault, status, times, match});
}

void SimulatedFamilyDevice::clearCommandFaults()
{
    QMutexLocker locker(&m_faultLock);
    m_faults.clear();
}

std::optional<SimulatedDevice::Reply> SimulatedFamilyDevice::handleCommand(uint8_t command, const QByteArray &data)
{
    // A restart that is due goes first: the command reaches a device that is
    // no longer there.
    if (m_afterReply) {
        // The pending action is moved out and cleared before it runs, so it runs only once.
        const auto restart = std::move(m_afterReply);
        m_afterReply = nullptr;
        restart();
        return std::nullopt;
    }

    std::optional<Fault> fault;
    {
        QMutexLocker locker(&m_faultLock);
        auto it = m_faults.find(command);
        // A fault applies only when it has no payload filter, or its filter equals the command's
        // data exactly. Matching commands counted by skip pass through first: with skip 2 the
        // third match fails.
        if (it != m_faults.end() && (!it->match.payload || *it->match.payload == data)) {
            if (it->match.skip > 0) {
                --it->match.skip;
            } else {
                fault = *it;
                if (it->times > 0 && --it->times == 0)
                    m_faults.erase(it);
            }
        }
    }
    // A faulted command is never passed to answer(), so it changes no device state.
    if (fault) {
        qCDebug(lcSimulator, "device %04X fails command %02X on request", productId(), command);
        switch (fault->fault) {
        case CommandFault::Status:
            return Reply{fault->status, {}};
        case CommandFault::NoReply:
            return std::nullopt;
        case CommandFault::BadChecksum:
            injectReplyFault(ReplyFault::BadChecksum);
            // The command is answered as a success, but its reply frame reaches the host with a
            // corrupt checksum.
            return ok();
        case CommandFault::Remove:
            unplugSelf();
            return std::nullopt;
        }
    }
    return answer(command, data);
}

void SimulatedFamilyDevice::replyTaken()
{
    // Called once the host has read a reply; this is where a restart queued by that reply's
    // command normally happens.
    if (!m_afterReply)
        return;
    const auto restart = std::move(m_afterReply);
    m_afterReply = nullptr;
    restart();
}

void SimulatedFamilyDevice::restartAfterReply(std::function<std::unique_ptr<SimulatedDevice>()> next)
{
    // Without a bus the device can only leave, since nothing could attach the device that replaces
    // it.
    m_afterReply = [this, next = std::move(next)] {
        if (SimulatedBackend *bus = backend())
            bus->restart(this, next);
        else
            unplugSelf();
    };
}

SimulatedDevice::Reply SimulatedFamilyDevice::enterReply(const SimulatedFlash &flash, SimulatedFlash::Region region)
{
    const int kb = region == SimulatedFlash::Application ? flash.applicationKB : flash.loaderRegionKB;
    // Size in KiB, then the loader's version word (1.0, low byte first).
    QByteArray data(3, 0);
    // The size is clamped to one byte: applicationKB 32 gives 20 00 01, and 512 KiB would report
    // 0xFF.
    data[0] = char(std::clamp(kb, 0, 255));
    data[1] = char(0x00);
    data[2] = char(0x01);
    return ok(data);
}

// Returns nullopt for any command outside the loader set, so callers can fall back to
// unsupported().
std::optional<SimulatedDevice::Reply> SimulatedFamilyDevice::answerLoaderCommand(SimulatedFlash &flash,
                                                                                 LoaderSession &session,
                                                                                 uint8_t command,
                                                                                 const QByteArray &data)
{
    switch (command) {
    case 0xA5:   // profile check: the 10 profile bytes of the image
        if (data.size() != 10)
            return refused();
        // The profile is recorded even when it is refused. With no accepted profile set, any 10
        // bytes pass.
        flash.lastProfile = data;
        if (flash.acceptedProfile && *flash.acceptedProfile != data)
            return refused();
        return ok();
    case 0xB4: {   // old profile check: the family's tag
        const QByteArray tag(reinterpret_cast<const char *>(LinkConfig::ProfileTag), 2);
        return data == tag ? ok() : refused();
    }
    case 0xA2: {   // bank select
        if (data.size() != 1)
            return refused();
        const int bank = byteAt(data, 0);
        // Bank 0 is always accepted; bank b needs b*65536 to lie inside the application area. With
        // 128 KiB, bank 1 (65536 < 131072) passes and bank 2 (131072) is refused.
        if (bank > 0 && bank * BankBytes >= flash.applicationKB * 1024)
            return refused();
        // Bank select works whether or not a session is open; on a keyboard, a selected bank also
        // makes 0xA0 program in place.
        session.bank = bank;
        session.bankSelected = true;
        return ok();
    }
    case 0xA4:   // erase
        if (!session.open)
            return refused();
        flash.erase(session.region);
        return ok();
    case 0xA1: {   // write: address high, address low, data
        if (!session.open || data.size() < 2 || flash.isProtected)
            return refused();
        const int address = (byteAt(data, 0) << 8) | byteAt(data, 1);
        const int n = data.size() - 2;
        // The bank offset applies only to the application region; the loader region is addressed
        // from 0.
        const int bankBase = session.region == SimulatedFlash::Application ? session.bank * BankBytes : 0;
        QByteArray &memory = flash.memory(session.region);
        // A write must stay inside one 64 KiB bank and inside the region: address 0xFFF0 with 32
        // bytes is refused.
        if (address + n > BankBytes || bankBase + address + n > memory.size())
            return refused();
        // Bytes are ANDed with what is there, so writing only clears bits: writing 0xF0 over 0x3C
        // leaves 0x30 until an erase restores 0xFF.
        for (int i = 0; i < n; ++i)
            memory[bankBase + address + i] = char(byteAt(memory, bankBase + address + i) & byteAt(data, 2 + i));
        return ok();
    }
    case 0xA8:   // protect
        if (!session.open)
            return refused();
        flash.isProtected = true;
        return ok();
    default:
        return std::nullopt;
    }
}

// ---------------------------------------------------------------------------

SimulatedLoader::SimulatedLoader()
    : SimulatedLoader(std::make_shared<SimulatedFlash>(), nullptr, SimulatedFlash::Application, {})
{
}

// owner keeps the shared state alive while flash points into it. The default constructor passes no
// flash, so the owner itself is the flash.
SimulatedLoader::SimulatedLoader(std::shared_ptr<void> owner, SimulatedFlash *flash, SimulatedFlash::Region region,
                                 Origin origin)
    : SimulatedFamilyDevice(LoaderPid, LoaderProduct), m_owner(std::move(owner)),
      m_flash(flash ? flash : static_cast<SimulatedFlash *>(m_owner.get())), m_origin(std::move(origin))
{
    // A loader's session is open from the start, so erase, write and protect need no entry
    // command.
    m_session.open = true;
    m_session.region = region;
}

std::optional<SimulatedDevice::Reply> SimulatedLoader::answer(uint8_t command, const QByteArray &data)
{
    switch (command) {
    case 0xA6:
        return ok(loaderVersion);
    case 0xA0:
    case 0xAA:
        // On the loader, the entry commands only switch the open region and report its size; no
        // restart follows.
        m_session.region = command == 0xA0 ? SimulatedFlash::Application : SimulatedFlash::LoaderRegion;
        return enterReply(*m_flash, m_session.region);
    case 0xA9:
        // Accepts only 0 or 1 and keeps no mode.
        return data.size() == 1 && byteAt(data, 0) <= 1 ? ok() : refused();
    case 0xAF:
        // The loader restarts as the device it came from. With an empty origin it only leaves the
        // bus.
        restartAfterReply(m_origin);
        return ok();
    default:
        if (auto reply = answerLoaderCommand(*m_flash, m_session, command, data))
            return reply;
        return unsupported();
    }
}

// ---------------------------------------------------------------------------

SimulatedKeyboard::SimulatedKeyboard(uint16_t productId, const QByteArray &product,
                                     std::shared_ptr<SimulatedKeyboardState> state)
    : SimulatedFamilyDevice(productId, product),
      m_state(state ? std::move(state) : std::make_shared<SimulatedKeyboardState>())
{
}

std::unique_ptr<SimulatedDevice> SimulatedKeyboard::sameKeyboard() const
{
    // The new keyboard shares m_state, so macros, scripts and flash survive the restart.
    return std::make_unique<SimulatedKeyboard>(productId(), productString().value_or(QByteArray()), m_state);
}

bool SimulatedKeyboard::receiverListensOn(int channel) const
{
    if (!backend())
        return false;
    // Any plugged receiver listening on the channel counts, not only a paired one.
    for (SimulatedDevice *device : backend()->devices()) {
        if (auto *receiver = dynamic_cast<SimulatedReceiver *>(device)) {
            if (receiver->state()->listeningChannel == channel)
                return true;
        }
    }
    return false;
}

std::optional<SimulatedDevice::Reply> SimulatedKeyboard::answer(uint8_t command, const QByteArray &data)
{
    SimulatedKeyboardState &s = *m_state;
    switch (command) {
    case 0xA6:
        return ok(s.firmwareVersion);
    case 0xB6:
        return ok(s.infoBlock);
    case 0x29:
    case 0x2A:
    case 0x2B:
        return answerMacro(command, data);
    case 0x44:
    case 0x45:
    case 0x47:
        return answerScript(command, data);
    case 0xF1:
        // Arming needs exactly the bytes 00 00 FF; 0xFF then resets only while armed, and disarms.
        if (data != QByteArray::fromHex("0000ff"))
            return refused();
        s.factoryDefaultArmed = true;
        return ok();
    case 0xFF:
        if (!s.factoryDefaultArmed || !data.isEmpty())
            return refused();
        s.factoryDefaultArmed = false;
        s.eraseMacros();
        // A factory reset clears macros and all script slots, and closes any open script.
        s.scripts = {};
        s.openScript = -1;
        ++s.factoryResets;
        return ok();
    case 0xFB:
    case 0xFD:
    case 0xFE:
        return answerTest(command, data);
    default:
        return answerFlashing(command, data);
    }
}

std::optional<SimulatedDevice::Reply> SimulatedKeyboard::answerMacro(uint8_t command, const QByteArray &data)
{
    SimulatedKeyboardState &s = *m_state;
    if (command == 0x29) {
        // 0x29 erases every slot and ignores its data.
        s.eraseMacros();
        return ok();
    }
    if (data.isEmpty())
        return refused();
    const int slot = byteAt(data, 0);
    // Slots are 1-based: slot 1 is macroSlots[0], and slot 0 is refused.
    if (slot < 1 || slot > s.macroSlots.size())
        return refused();
    if (command == 0x2B)
        return data.size() == 1 ? ok(s.macroSlots[slot - 1]) : refused();

    // 0x2A: the slot number, then at most 64 bytes for the slot.
    const QByteArray body = data.mid(1);
    if (body.size() > MacroSlotBytes)
        return refused();
    // A short body is padded with 0xFF to the slot's 64 bytes: a 3-byte body is followed by 61
    // bytes of 0xFF.
    s.macroSlots[slot - 1] = body + QByteArray(MacroSlotBytes - body.size(), char(0xFF));
    return ok();
}

std::optional<SimulatedDevice::Reply> SimulatedKeyboard::answerScript(uint8_t command, const QByteArray &data)
{
    SimulatedKeyboardState &s = *m_state;
    if (command == 0x44 || command == 0x45) {
        // The slot byte must be below the number of script slots; 0x44 clears a slot and 0x45
        // clears it and opens it for 0x47.
        if (data.size() != 1 || byteAt(data, 0) >= s.scripts.size())
            return refused();
        const int slot = byteAt(data, 0);
        // Clearing a slot also clears its complete flag; 0x44 on the open slot closes it.
        s.scripts[std::size_t(slot)] = {};
        if (command == 0x45)
            s.openScript = slot;
        else if (s.openScript == slot)
            s.openScript = -1;
        return ok();
    }

    // 0x47 [line, opcode, operands] into the open program.
    if (s.openScript < 0 || data.size() < 2)
        return refused();
    const uint8_t opcode = byteAt(data, 1);
    // The data must hold exactly the line, the opcode and its operands: a wait (0xC0) needs 4
    // bytes in all.
    if (scriptOperandCount(opcode) != data.size() - 2)
        return refused();
    SimulatedKeyboardState::Script &script = s.scripts[std::size_t(s.openScript)];
    // Each line number may be written once per program; rewriting one needs the slot cleared
    // first.
    if (script.lines.contains(byteAt(data, 0)))
        return refused();
    script.lines.insert(byteAt(data, 0), data.mid(1));
    // An end opcode completes the program and closes it, so further lines are refused until 0x45
    // opens a slot.
    if (opcode == 0xFF) {
        script.complete = true;
        s.openScript = -1;
    }
    return ok();
}

std::optional<SimulatedDevice::Reply> SimulatedKeyboard::answerTest(uint8_t command, const QByteArray &data)
{
    SimulatedKeyboardState &s = *m_state;
    switch (command) {
    case 0xFB: {   // send a burst of key presses over Bluetooth: [mode, repeats, usages...]
        if (!s.bluetoothConnected || data.size() < 2)
            return refused();
        const QByteArray usages = data.mid(2);
        // The usage bytes are repeated `repeats` times: data 00 03 04 05 sends 04 05 04 05 04 05,
        // and 0 repeats send nothing. Without a keyBurst callback the burst is only acknowledged.
        if (s.keyBurst)
            s.keyBurst(usages.repeated(byteAt(data, 1)));
        // The reply echoes the mode and repeat bytes.
        return ok(data.left(2));
    }
    case 0xFD:   // choose the RF test channel
        if (data.size() != 1 || byteAt(data, 0) >= RfChannels)
            return refused();
        s.rfTestChannel = byteAt(data, 0);
        return ok();
    case 0xFE: {   // packet test on the chosen channel: good packets counted
        // A channel must have been chosen with 0xFD, and the command needs at least one data byte.
        if (s.rfTestChannel < 0 || data.isEmpty())
            return refused();
        // With no receiver listening on the channel the count is 0. The count is clamped to one
        // byte.
        const int good = receiverListensOn(s.rfTestChannel) ? s.rfGoodPackets[std::size_t(s.rfTestChannel)] : 0;
        return ok(QByteArray(1, char(std::clamp(good, 0, 255))));
    }
    default:
        return unsupported();
    }
}

std::optional<SimulatedDevice::Reply> SimulatedKeyboard::answerFlashing(uint8_t command, const QByteArray &data)
{
    SimulatedKeyboardState &s = *m_state;
    switch (command) {
    case 0xA9:   // J2734 loader mode on / off
        if (data.size() != 1 || byteAt(data, 0) > 1)
            return refused();
        s.j2734Mode = byteAt(data, 0) == 1;
        return ok();
    case 0xAA:   // loader region: programmed in place
        // The loader region is programmed by the keyboard itself. Erase, write and protect need
        // m_session.open, which this class sets only in 0xAA and 0xA0.
        m_session.open = true;
        m_session.region = SimulatedFlash::LoaderRegion;
        return enterReply(s.flash, SimulatedFlash::LoaderRegion);
    case 0xA0: {
        const Reply reply = enterReply(s.flash, SimulatedFlash::Application);
        // In J2734 mode, or once a bank is selected, the application is also programmed in place;
        // otherwise the keyboard restarts as the loader.
        if (s.j2734Mode || m_session.bankSelected) {
            m_session.open = true;
            m_session.region = SimulatedFlash::Application;
            return reply;
        }
        // The restart lambdas copy the state, product ID and product string rather than capturing
        // this, since the loader outlives this keyboard and must rebuild it later.
        const std::shared_ptr<SimulatedKeyboardState> state = m_state;
        const uint16_t pid = productId();
        const QByteArray product = productString().value_or(QByteArray());
        restartAfterReply([state, pid, product] {
            auto origin = [state, pid, product] { return std::make_unique<SimulatedKeyboard>(pid, product, state); };
            // The loader shares the keyboard's state as owner and writes to its flash, so the
            // image it writes is the one the rebuilt keyboard sees.
            return std::make_unique<SimulatedLoader>(state, &state->flash, SimulatedFlash::Application, origin);
        });
        return reply;
    }
    case 0xAF:   // restart
        restartAfterReply([this] { return sameKeyboard(); });
        return ok();
    default:
        if (auto reply = answerLoaderCommand(s.flash, m_session, command, data))
            return reply;
        return unsupported();
    }
}

// ---------------------------------------------------------------------------

SimulatedReceiver::SimulatedReceiver(std::shared_ptr<SimulatedReceiverState> state)
    : SimulatedFamilyDevice(ReceiverPid, ReceiverProduct),
      m_state(state ? std::move(state) : std::make_shared<SimulatedReceiverState>())
{
}

std::optional<SimulatedDevice::Reply> SimulatedReceiver::answer(uint8_t command, const QByteArray &data)
{
    SimulatedReceiverState &s = *m_state;
    switch (command) {
    case 0xB0:
        return ok(s.firmwareVersion);
    case 0xF6:
        return ok(QByteArray(reinterpret_cast<const char *>(s.rfId.data()), int(s.rfId.size())));
    case 0xF5:   // write the RF id [id0..id3, 0xFF]; the receiver does not answer
        // Only the first 4 bytes are taken; shorter data changes nothing. Either way no reply is
        // made.
        if (data.size() >= 4)
            std::copy_n(reinterpret_cast<const uint8_t *>(data.constData()), 4, s.rfId.begin());
        return std::nullopt;
    case 0xF9: {   // RF channel test on / off: [on, channel]
        if (data.size() != 2 || byteAt(data, 0) > 1 || byteAt(data, 1) >= RfChannels)
            return refused();
        const int channel = byteAt(data, 1);
        // One channel listens at a time: turning on a channel replaces the previous one, and
        // turning off a channel that is not listening changes nothing.
        if (byteAt(data, 0) == 1)
            s.listeningChannel = channel;
        else if (s.listeningChannel == channel)
            s.listeningChannel = -1;
        return ok();
    }
    case 0xA9:
        if (data.size() != 1 || byteAt(data, 0) > 1)
            return refused();
        s.j2734Mode = byteAt(data, 0) == 1;
        return ok();
    case 0xA0:
    case 0xAA: {   // the receiver always restarts as the loader
        const auto region = command == 0xA0 ? SimulatedFlash::Application : SimulatedFlash::LoaderRegion;
        const std::shared_ptr<SimulatedReceiverState> state = m_state;
        restartAfterReply([state, region] {
            auto origin = [state] { return std::make_unique<SimulatedReceiver>(state); };
            return std::make_unique<SimulatedLoader>(state, &state->flash, region, origin);
        });
        // Unlike a keyboard, the receiver never programs the application in place. The entry reply
        // is made now, and the restart runs after the host has read it.
        return enterReply(s.flash, region);
    }
    case 0xAF: {
        const std::shared_ptr<SimulatedReceiverState> state = m_state;
        restartAfterReply([state] { return std::make_unique<SimulatedReceiver>(state); });
        return ok();
    }
    default:
        if (auto reply = answerLoaderCommand(s.flash, m_session, command, data))
            return reply;
        return unsupported();
    }
}

// ---------------------------------------------------------------------------

std::unique_ptr<SimulatedDevice> makeSimulatedDevice(uint16_t productId, const QByteArray &product)
{
    // Receiver and loader use their own product strings; `product` is used only for keyboards.
    if (productId == SimulatedDevice::ReceiverPid)
        return std::make_unique<SimulatedReceiver>();
    if (productId == SimulatedDevice::LoaderPid)
        return std::make_unique<SimulatedLoader>();
    // Any other product ID becomes a keyboard.
    return std::make_unique<SimulatedKeyboard>(productId, product);
}

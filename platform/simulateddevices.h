// The simulated device family at command level: a keyboard, the RF receiver
// and the firmware loader that answer the whole command set and keep what is
// written to them (macros, LED scripts, flash, the RF id).
//
// State that outlives a restart (a device entering its loader, the loader
// leaving again) lives in a shared state object: the device, the loader it
// restarts as and the device that attaches again after the loader all work
// on the same one. Tests keep the state pointer to look at it across
// restarts; read it while no exchange runs.
//
// Every command can be made to fail per command byte (failCommand): a status
// byte, no reply, a bad checksum, or the device leaving mid-command; a fault
// can let the first commands pass or hit only one payload. A failed command
// has no effect on the device's state.
//
// A keyboard refuses a script line (0x47) whose number the open program
// already holds: a line counter that wrapped would overwrite its own start.
//
// Entering the loader: a device answers 0xA0 / 0xAA and then, once the host
// has read that reply, restarts as the loader (product ID 0x0001), with one
// exception that follows the order in which flashing addresses a keyboard:
// for a loader-region image (0xAA), in J2734 mode (0xA9 [1]) and after a
// flash bank was selected ahead of entering (images over 64 KiB) a keyboard
// programs its flash in place, on the same handle, and only restarts (as
// itself) on 0xAF. The receiver always restarts as the loader. The loader
// leaves on 0xAF, and the device it came from attaches again under its own
// product ID with its state kept.
#pragma once

#include "simulatedbackend.h"

#include <QByteArray>
#include <QMap>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace SimStatus {
constexpr uint8_t Ok = 0x00;
constexpr uint8_t Refused = 0x01;       // a known command with a bad parameter, or out of turn
constexpr uint8_t Unsupported = 0x03;   // a command this device does not know
} // namespace SimStatus

// The flash of a device: the application area (in 64 KiB banks) and the
// loader region. Erased bytes are 0xFF; programming clears bits (a write
// over unerased bytes ANDs them in, as flash does).
struct SimulatedFlash
{
    enum Region { Application, LoaderRegion };

    int applicationKB = 64;    // reported in the reply to 0xA0
    int loaderRegionKB = 4;    // reported in the reply to 0xAA
    QByteArray application;    // applicationKB * 1024 bytes once touched
    QByteArray loaderRegion;   // loaderRegionKB * 1024 bytes once touched
    bool isProtected = false;  // set by 0xA8, cleared by an erase; refuses writes
    int eraseCount = 0;
    // The profile block (0xA5) the device accepts; any block when unset.
    std::optional<QByteArray> acceptedProfile;
    QByteArray lastProfile;    // the last profile block received
    // Called after an area was erased (the receiver keeps its RF id there).
    std::function<void(Region)> onErase;

    // The area of `region`, sized (and filled with 0xFF) on first use and
    // whenever its size setting has changed.
    QByteArray &memory(Region region);
    void erase(Region region);
};

struct SimulatedKeyboardState
{
    // One LED script slot: instruction payloads (opcode and operands) by line.
    struct Script
    {
        QMap<int, QByteArray> lines;
        bool complete = false;   // the end line (opcode 0xFF) was written
    };

    QByteArray firmwareVersion = QByteArrayLiteral("KB1.00/RF1.00/RGB1.00");
    QByteArray infoBlock;               // reply data of 0xB6 (30 bytes by default)
    int macroSlotCount = 128;           // slots 1..count, 64 bytes each
    QVector<QByteArray> macroSlots;     // index = slot - 1
    std::array<Script, 8> scripts;
    int openScript = -1;                // slot opened by 0x45 for instruction lines
    bool factoryDefaultArmed = false;   // 0xF1 seen, waiting for 0xFF
    int factoryResets = 0;
    bool bluetoothConnected = true;     // 0xFB is refused otherwise
    // Receives the key presses a Bluetooth burst (0xFB [mode, repeats,
    // usages...]) asks for: the usages in order, `repeats` times over. Called
    // inside the exchange, with the device's lock held: it must not talk to
    // the device. Unset: the presses go nowhere.
    std::function<void(const QByteArray &presses)> keyBurst;
    int rfTestChannel = -1;             // chosen with 0xFD
    std::array<int, 40> rfGoodPackets;  // good packets per channel, counted by 0xFE
    bool j2734Mode = false;
    SimulatedFlash flash;

    SimulatedKeyboardState();
    const QByteArray &macroSlot(int slot) const { return macroSlots[slot - 1]; }
    void eraseMacros();
};

struct SimulatedReceiverState
{
    QByteArray firmwareVersion = QByteArrayLiteral("RX1.00");
    std::array<uint8_t, 4> rfId = {0x31, 0x32, 0x33, 0x34};
    int listeningChannel = -1;   // 0xF9 [1, channel] starts, 0xF9 [0, channel] stops
    bool j2734Mode = false;
    SimulatedFlash flash;

    SimulatedReceiverState();
    SimulatedReceiverState(const SimulatedReceiverState &) = delete;
    SimulatedReceiverState &operator=(const SimulatedReceiverState &) = delete;
};

// The command-level base: per-command faults, loader sessions, restarts.
class SimulatedFamilyDevice : public SimulatedDevice
{
public:
    enum class CommandFault {
        Status,        // answer with the given status byte, do nothing
        NoReply,       // take the command, never answer
        BadChecksum,   // answer with a broken checksum, do nothing
        Remove,        // leave the bus mid-command
    };

    // Which commands with the fault's command byte it hits: only those whose
    // data are exactly `payload` (when set), and of those not the first
    // `skip`, which pass untouched.
    struct FaultMatch
    {
        int skip = 0;
        std::optional<QByteArray> payload;
    };

    // The next `times` matching commands with this command byte fail (times
    // < 0: until cleared). One fault per command byte: a new one replaces it.
    void failCommand(uint8_t command, CommandFault fault, uint8_t status = SimStatus::Refused, int times = 1);
    void failCommand(uint8_t command, CommandFault fault, uint8_t status, int times, const FaultMatch &match);
    void clearCommandFaults();

protected:
    SimulatedFamilyDevice(uint16_t productId, const QByteArray &product);

    std::optional<Reply> handleCommand(uint8_t command, const QByteArray &data) final;
    void replyTaken() final;

    // The device's own answer to a command that is not failed on request.
    virtual std::optional<Reply> answer(uint8_t command, const QByteArray &data) = 0;

    // Once the host has read the reply to the current command, the device
    // leaves the bus and `next` (when given) attaches in its place.
    void restartAfterReply(std::function<std::unique_ptr<SimulatedDevice>()> next);

    static Reply ok(const QByteArray &data = {}) { return Reply{SimStatus::Ok, data}; }
    static Reply refused() { return Reply{SimStatus::Refused, {}}; }
    static Reply unsupported() { return Reply{SimStatus::Unsupported, {}}; }

    // Loader commands (0xA1 0xA2 0xA4 0xA5 0xA8 0xB4) against `flash`, while
    // a programming session on `region` is open. nullopt: not one of them.
    struct LoaderSession
    {
        bool open = false;
        SimulatedFlash::Region region = SimulatedFlash::Application;
        int bank = 0;
        bool bankSelected = false;   // 0xA2 seen (also before the session opens)
    };
    std::optional<Reply> answerLoaderCommand(SimulatedFlash &flash, LoaderSession &session, uint8_t command,
                                             const QByteArray &data);
    // The reply to 0xA0 / 0xAA: the size in KiB and two further bytes.
    static Reply enterReply(const SimulatedFlash &flash, SimulatedFlash::Region region);

private:
    struct Fault
    {
        CommandFault fault;
        uint8_t status;
        int times;
        FaultMatch match;
    };
    mutable QMutex m_faultLock;
    QMap<uint8_t, Fault> m_faults;
    std::function<void()> m_afterReply;
};

// A simulated firmware loader (product ID 0x0001). It programs the flash of
// the device it came from; on 0xAF it leaves and `origin` (when set) makes
// the device that attaches again.
class SimulatedLoader : public SimulatedFamilyDevice
{
public:
    using Origin = std::function<std::unique_ptr<SimulatedDevice>()>;

    // A loader on its own (no device behind it), with a flash of its own.
    SimulatedLoader();
    // The loader of a device whose flash is `flash` (kept alive by `owner`).
    SimulatedLoader(std::shared_ptr<void> owner, SimulatedFlash *flash, SimulatedFlash::Region region,
                    Origin origin);

    SimulatedFlash &flash() { return *m_flash; }
    QByteArray loaderVersion = QByteArrayLiteral("ISP1.00");

protected:
    std::optional<Reply> answer(uint8_t command, const QByteArray &data) override;

private:
    std::shared_ptr<void> m_owner;
    SimulatedFlash *m_flash;
    Origin m_origin;
    LoaderSession m_session;
};

class SimulatedKeyboard : public SimulatedFamilyDevice
{
public:
    SimulatedKeyboard(uint16_t productId, const QByteArray &product,
                      std::shared_ptr<SimulatedKeyboardState> state = nullptr);

    std::shared_ptr<SimulatedKeyboardState> state() const { return m_state; }

protected:
    std::optional<Reply> answer(uint8_t command, const QByteArray &data) override;

private:
    std::optional<Reply> answerMacro(uint8_t command, const QByteArray &data);
    std::optional<Reply> answerScript(uint8_t command, const QByteArray &data);
    std::optional<Reply> answerTest(uint8_t command, const QByteArray &data);
    std::optional<Reply> answerFlashing(uint8_t command, const QByteArray &data);
    std::unique_ptr<SimulatedDevice> sameKeyboard() const;
    bool receiverListensOn(int channel) const;

    std::shared_ptr<SimulatedKeyboardState> m_state;
    LoaderSession m_session;
};

class SimulatedReceiver : public SimulatedFamilyDevice
{
public:
    explicit SimulatedReceiver(std::shared_ptr<SimulatedReceiverState> state = nullptr);

    std::shared_ptr<SimulatedReceiverState> state() const { return m_state; }

protected:
    std::optional<Reply> answer(uint8_t command, const QByteArray &data) override;

private:
    std::shared_ptr<SimulatedReceiverState> m_state;
    LoaderSession m_session;
};

// Makes the rich simulated device for a product ID: the receiver, a lone
// loader, or a keyboard. For SimulatedBackend::attachFromSpec.
std::unique_ptr<SimulatedDevice> makeSimulatedDevice(uint16_t productId, const QByteArray &product);

#include "simulatedlink.h"

#include "device/qzusb.h"

SimulatedLink::SimulatedLink(int maxPolls)
{
    resetDeviceLink();
    m_backend = new SimulatedBackend;
    setHidBackend(m_backend);   // the link owns it from here on
    m_started = Initialize_HID(nullptr) == 0;
    setReplyPolling(maxPolls, std::chrono::milliseconds(0));
}

SimulatedLink::~SimulatedLink()
{
    resetDeviceLink();
}

// Between the link's notifications (qzusb.cpp) and the following of an
// update's device (roles.cpp). Inside the device link only. Every function
// here is called with the link held, on the GUI thread unless it says
// otherwise.
#pragma once

#include "roles.h"

#include <QList>

#include <cstdint>

enum class Newcomer : uint8_t {
    Takes,   // the device takes its role as usual
    Aside,   // left aside until the following ends
};

// Whether `device`, about to take `role` (HANDLE_ISP for a loader, which
// takes the keyboard role too), takes it or is left aside. `arrival`
// numbers its attach notification (latestArrival()).
Newcomer judgeNewcomer(HidDeviceRef device, HidHandleType role, uint64_t arrival);
// A device unplugged: true when it was left aside (it held no role, and is
// forgotten now).
bool forgetAside(HidDeviceRef device);
// Forgets the following and the devices left aside (the backend and its
// devices go).
void forgetFollowing();

// The number of the latest attach or removal notification the link was
// given; any thread.
uint64_t latestArrival();
// Hands `devices` to the link as attaches, ahead of the notifications still
// waiting, applied as soon as the link is free.
void deliverAttachesFirst(const QList<HidDeviceRef> &devices);

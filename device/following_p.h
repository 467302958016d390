// Between the link's notifications (qzusb.cpp) and the following of an
// update's device (roles.cpp). Inside the device link only. Each function
// says on which thread it runs and whether the link is held then.
#pragma once

#include "roles.h"

#include <QList>

#include <cstdint>
#include <optional>

// The role a device of product ID `productId` takes as it attaches (the
// loader's: HANDLE_ISP, though it takes the keyboard role as well); none
// for a product ID the family does not have. Any thread.
std::optional<HidHandleType> roleOfProductId(uint32_t productId);

enum class Newcomer : uint8_t {
    Takes,   // the device takes its role as usual
    Aside,   // left aside until the following ends
};

// Whether `newcomer`, about to take `role` (HANDLE_ISP for a loader, which
// takes the keyboard role too), takes it or is left aside. `arrival`
// numbers its attach notification (latestArrival()). With the link held, on
// the GUI thread.
Newcomer judgeNewcomer(HidDeviceRef newcomer, HidHandleType role, uint64_t arrival);
// A device unplugged: true when it was left aside (it held no role, and is
// forgotten now). With the link held, on the GUI thread.
bool forgetAside(HidDeviceRef device);
// Forgets the following and the devices left aside (the backend and its
// devices go). With the link held.
void forgetFollowing();

// The number of the latest attach or removal notification the link was
// given; any thread.
uint64_t latestArrival();
// Hands `devices` (left aside while an update was followed) to the link as
// attaches, in their order and ahead of the notifications still waiting,
// applied as soon as the link is free. One whose removal is among those
// waiting is gone already: it is closed and forgotten, and neither its
// attach nor its removal is applied. On the GUI thread, the link not held.
void deliverAttachesFirst(const QList<HidDeviceRef> &devices);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "writefaults.h"

namespace {

thread_local const WriteFaults* Active = nullptr;

} // namespace

InjectedWriteFaults::InjectedWriteFaults(const WriteFaults& faults) : Earlier(Active) {
    Active = &faults;
}

InjectedWriteFaults::~InjectedWriteFaults() {
    Active = Earlier;
}

const WriteFaults* ActiveWriteFaults() {
    return Active;
}

// The module's import surface from the host: one stub for every EGL,
// OpenGL ES and system-layer function the module calls (the list of
// signatures in abi/ marks them as called), each forwarding to the host
// function bound into its name's entry. The stubs live in the namespace
// qkapi, so the module defines no global GL names that the dynamic linker
// could mix up with a system GL library's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/qvo_api_functions.h"
#include "abi/qvo_properties.h"  // the selectors of the devices' GetInt and SetInt

namespace qkapi {

// The EGL and OpenGL ES types of the signatures.
using namespace qvoapi;

// Socket events are bound to their socket: the host calls their callbacks
// with the socket first, then the system data and the user data.
using QkSocketCallback = qvoCallbackSpecific;

#define QVO_API_CALLED(result, name, parameters, arguments) result name parameters;
#include "abi/qvo_api_functions.inc"
#undef QVO_API_CALLED

// The number of stubs (one per called name).
constexpr int kStubCount = 0
#define QVO_API_CALLED(result, name, parameters, arguments) +1
#include "abi/qvo_api_functions.inc"
#undef QVO_API_CALLED
    ;

}  // namespace qkapi

// Reports the call of an unbound name once per name (through the debug
// output when that is bound); the stub then answers 0.
void QkApiReportUnboundCall(int slot);

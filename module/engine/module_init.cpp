// The module's static initialisation and exit handler, which the run-time
// layer's start-up and shutdown run: the archive named in the settings is
// mounted once the host is bound, and every archive is unmounted at the end.
#include "module/engine/dz/dz.h"
#include "module/engine/qkcrt/qkcrt.h"

void QkModuleStaticInit() { QkDzAutoload(); }

void QkModuleExit() { QkDzDetachAll(); }

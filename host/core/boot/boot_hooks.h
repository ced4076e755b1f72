// What the start-up layer puts into the hooks of the lower layers before
// anything runs: the error display. Safe to call again.
#pragma once

void qvoBootInstallHooks();

// The boot's step that loads the extension libraries of the extensions
// folder beside the host: each gets an API record of its own and
// registers itself. Always 0.
#pragma once

int qvoExtLoadDlls();

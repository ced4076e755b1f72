// Start and stop functions of the subsystem table. Starts return 0 on
// success; stops return their own result.
#pragma once

int qvoSubsystemNothing();  // rows whose start or stop has no work

int qvoCallbacksInit();
int qvoCallbacksTerminate();
int qvoFileInit();
int qvoFileTerminate();
int qvoDebugInit();
int qvoDebugTerminate();
int qvoFibreInit();
int qvoFibreTerminate();
int qvoThreadCoreInit();
int qvoThreadCoreTerminate();
int qvoSurfaceTerminate();
int qvoExtRegisterBuiltins();
int qvoExtTerminateAll();
int qvoCryptoInit();
int qvoCryptoTerminate();
int qvoMemoryInit();
int qvoMemoryTerminate();
int qvoTimerInit();
int qvoTimerTerminate();
int qvoSocketInit();
int qvoSocketTerminate();
int qvoVibraInit();
int qvoVibraTerminate();
int qvoKeyboardInit();
int qvoKeyboardTerminate();
int qvoPointerInit();
int qvoPointerTerminate();
int qvoAccelerometerInit();
int qvoAccelerometerTerminate();
int qvoSoundInit();
int qvoSoundTerminate();
int qvoAudioInit();
int qvoAudioTerminate();
int qvoVideoInit();
int qvoVideoTerminate();
int qvoGLInit();
int qvoGLTerminate();
int qvoCompressionInit();
int qvoCompressionTerminate();

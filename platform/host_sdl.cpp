// host_sdl.cpp -- the host on SDL2.
#include "platform/host.h"

bool HOST_createWindow(const char *, int32_t, int32_t, int32_t, int32_t) { return false; }
void HOST_moveWindow(int32_t, int32_t, int32_t, int32_t) {}
void HOST_showWindow() {}
bool HOST_windowRect(HOST_RECT *) { return false; }
bool HOST_clientRect(HOST_RECT *) { return false; }
void HOST_screenSize(int32_t *width, int32_t *height) { *width = 0; *height = 0; }
void HOST_frameSize(int32_t *width, int32_t *height) { *width = 0; *height = 0; }
bool HOST_peekMessage(HOST_MESSAGE *) { return false; }
int32_t HOST_defaultProc(const HOST_MESSAGE *) { return 0; }
void HOST_postQuit(int32_t) {}
int32_t HOST_mapVirtualKey(int32_t) { return 0; }
void HOST_blitBitmap(const uint8_t *, int32_t, int32_t) {}
uint32_t HOST_ticks() { return 0; }
void HOST_sleep(uint32_t) {}
int32_t HOST_showCursor(bool) { return 0; }
bool HOST_pointerPosition(int32_t *, int32_t *) { return false; }
bool HOST_playSound(const uint8_t *, int32_t, bool) { return false; }
void HOST_stopSound() {}

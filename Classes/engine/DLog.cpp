/*
 * Supplies one of two sets of bodies for the same trace functions, chosen when compiling. With
 * VELK_TRACE defined each call writes to the engine log; without it the bodies are empty, though
 * callers still evaluate their arguments.
 */
#include "engine/DLog.h"

#ifdef VELK_TRACE
#include "scene2d/core/Log.h"

void DLog::d(const char* text) {
    // The text is an argument and not the format, so a % inside it is printed as it stands.
    s2d::log("%s", text);
}
void DLog::d(const char* text, int value) {
    s2d::log("%s %d", text, value);
}
void DLog::d(const char* text, float value) {
    s2d::log("%s %f", text, static_cast<double>(value));
}
void DLog::d(const char* text, const char* value) {
    s2d::log("%s %s", text, value);
}
void DLog::d(const char* text, const std::string& value) {
    s2d::log("%s %s", text, value.c_str());
}
void DLog::d_messagebox(const char* title, const char* text) {
    s2d::log("[%s] %s", title, text);
}
void DLog::d_messagebox(const char* text) {
    s2d::log("[message] %s", text);
}
#else
void DLog::d(const char*) {}
void DLog::d(const char*, int) {}
void DLog::d(const char*, float) {}
void DLog::d(const char*, const char*) {}
void DLog::d(const char*, const std::string&) {}
void DLog::d_messagebox(const char*, const char*) {}
void DLog::d_messagebox(const char*) {}
#endif

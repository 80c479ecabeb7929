#pragma once
// Diagnostic traces of the game. In the shipped build every form returns at once without
// output; build with -DVELK_TRACE to see them in the engine log. The traces change nothing.
#include <string>

class DLog {
public:
    static void d(const char* text);
    static void d(const char* text, int value);
    static void d(const char* text, float value);
    static void d(const char* text, const char* value);
    static void d(const char* text, const std::string& value);
    static void d_messagebox(const char* title, const char* text);
    static void d_messagebox(const char* text);
};

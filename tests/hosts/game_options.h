#pragma once
// Options for a headless game in a test: the built resources, a fresh settings file.
#include "hosts/headless/HeadlessGame.h"
#include "support/TempDir.h"

namespace testsupport {

// The game reads the built resources and keeps its settings in `dir`/settings.xml.
inline headless::HeadlessOptions gameOptions(const TempDir& dir) {
    headless::HeadlessOptions o;
    o.resources = VELK_RESOURCES_DIR;
    o.settings = dir.file("settings.xml");
    return o;
}

}  // namespace testsupport

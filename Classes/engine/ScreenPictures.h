#pragma once
// The pictures each menu screen shows from its first frame, and the screens each screen leads
// to. On entering a screen the game has the pictures of the screens it leads to decoded on the
// worker threads (TextureCache::prefetch), so that the next screen is built without decoding
// on the main thread, which cost a frame of 15 - 45 ms.
#include <string>
#include <vector>

// The picture files screen `id` (a SCENE_ID) loads as it is made; empty for the others.
std::vector<std::string> screenPictures(int id);
// The screens screen `id` leads to whose pictures are worth decoding ahead.
std::vector<int> nextScreens(int id);
// The pictures of every screen `id` leads to, for TextureCache::prefetch.
std::vector<std::string> picturesAhead(int id);

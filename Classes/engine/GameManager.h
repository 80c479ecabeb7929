#pragma once
// The scene manager: every screen change of the game is a request by scene identifier.
// Each accepted request replaces the running scene (the two loading scenes fade in over
// 0.3 s); the engine's scene stack is never used. Main thread only.

namespace s2d {
class Scene;
}

// The screens. 2, 3, 4, 9 and 13 are reserved: no screen requests them and they show nothing.
enum SCENE_ID {
    SCENE_MAIN_MENU = 0,
    SCENE_GAME = 1,
    SCENE_UI_LOADING = 5,
    SCENE_LOADING = 6,
    SCENE_CHOOSE = 7,
    SCENE_WEAPON_BOX = 8,
    SCENE_GAME_OVER = 10,
    SCENE_PASS = 11,
    SCENE_NONE = 12,  // a request that is ignored
};

class GameManager {
public:
    // Seconds of the fade into the two loading scenes.
    static constexpr float kFadeSeconds = 0.3f;

    // The singleton, made on first call and never destroyed.
    static GameManager* sharedGameManager();
    virtual ~GameManager() = default;

    // Builds the scene of `id` and makes it the running one: started directly on the very
    // first switch, else replacing the running scene (through a fade for 5 and 6). For 12,
    // a reserved id, or a scene that fails to build, the running scene and the current id
    // stay; an id outside 0 ... 13 is also reported ("Unknown Scene ID").
    void runSceneWithID(int id);
    // The id requested last and accepted; -1 before the first switch.
    int getCurrentScene() const { return currentScene; }
    // The current id before the last request.
    int getOldScene() const { return oldScene; }

    // Back to the state after creation (tests).
    void reset() { currentScene = oldScene = -1; }

private:
    GameManager() = default;
    // The new scene for `id` (autoreleased), or null.
    s2d::Scene* createScene(int id);

    int currentScene = -1;
    int oldScene = -1;
};

#pragma once
// What a stage script may call back into the battle: the globals "addEnemy" and
// "timerCounter" registered before the script runs. Both are placeholders that change
// nothing in the battle; the battle layer may override them. Main thread, only while the
// script runs.
class StageScriptDelegate {
public:
    virtual ~StageScriptDelegate() = default;
    // Writes the debug line "test lua call addEnemy()".
    virtual void addEnemy();
    // Does nothing.
    virtual void timerCounter() {}
};

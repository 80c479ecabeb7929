#pragma once
// The player's options beside the sound switches, kept in the settings store:
// "music_volume" and "effect_volume" (int 1 ... 10, default 10: every sound as loud as its
// file) and "full_screen" (bool, default false: a window). The sound switches "audio_on" and
// "effect_on" stay what they were (the main menu's and the pause menu's switch turn both off
// and on); a volume shows as 0 while its switch is off: turning a volume down to 0 turns its
// switch off, turning it up from 0 turns it on again, and a switch turned on elsewhere brings
// back the level stored last. Main thread only.
namespace options {

constexpr int kVolumeLevels = 10;

// 0 while "audio_on" is off, else the stored music level.
int musicLevel();
// 0: the music switch off and the music paused; 1 ... 10 (clamped): stored, applied, and the
// switch on (the music resumes or starts) when it was off.
void setMusicLevel(int level);
// 0 while "effect_on" is off, else the stored effects level.
int effectLevel();
// 0: the effect switch off and every effect stopped; 1 ... 10 (clamped): stored, applied, and
// the switch on when it was off.
void setEffectLevel(int level);
// The gain a level plays at: (level / 10)², so each step sounds about as big as the last.
float gainForLevel(int level);
// Gives the stored levels to the audio engine (at start-up and after every change).
void applyVolumes();

// The stored full-screen choice.
bool fullScreen();
// Stores it (flushed) and asks the host for it when the host offers full screen.
void setFullScreen(bool on);
// At start-up: a host that offers full screen gets the stored choice.
void applyFullScreen();
// Stores the choice the player made with the host's own key (the host has switched already).
void rememberFullScreen(bool on);

}  // namespace options

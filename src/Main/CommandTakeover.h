#pragma once

// The plugin's console commands live in entries of the game's command tables
// that the game does not need; two script commands get the plugin's handlers.

// Takes over every entry whose setting is on. An entry that cannot be found
// ends the game process.
void TakeOverCommandEntries();

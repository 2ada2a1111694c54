#pragma once
// The composer's side of recovered Songs: offered at start-up, kept when a run ends without
// the user's say.
class ComposerApp;

// Offers each recovered Song, the newest first, until one is opened: Yes opens it under its own
// name and modified, No keeps it for the next start, Discard removes it.
void OfferRecoveredSongs(ComposerApp& app);

// Once the run has ended with the input closed (the terminal gone, SIGHUP, SIGTERM), keeps a
// copy of the open Song when it is modified.
void KeepUnsavedSong(const ComposerApp& app);

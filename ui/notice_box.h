#pragma once
// The start-up notice box: who made the program and where its documentation is, modal on the
// desktop of the running application until it is closed.
#include <string>
#include <vector>

// The lines of the notice box, top to bottom (empty strings are empty lines).
std::vector<std::string> NoticeLines();

// A dialog centred on the desktop, sized to the lines (each centred) with an "O~K" default
// button below them; returns when it is closed.
void ShowNoticeBox();

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "demo/show/script.h"

namespace demo::data {

// Compiles the show's script language into script commands.
//
// The language draws on an 80 x 25 screen with a pen that can only move by drawing: to get
// somewhere the pen walks there cell by cell and redraws what each cell already shows, so a walk
// leaves the picture as it was. One statement a line; '#' starts a comment line.
//
//   clear                     clear the screen
//   attr HH                   attribute for what follows (hexadecimal)
//   text X Y "..."            a text from column X, row Y, rightwards
//   type "..."                a text from the pen, rightwards
//   pen X Y                   walk the pen to (X, Y)
//   frame X Y W H single|double   a box frame, drawn clockwise from its top left corner
//   fill X Y W H              fill a rectangle with spaces in the attribute
//   picture X Y               text art until "end": lines "| art" (spaces are transparent)
//                             and "colour C HH" (attribute of art character C)
//   wait [N]                  wait 31 ticks, N times
//   drop | flash | insert | delete   the effects and edits
//
// Texts take "{HH}" to change the attribute, "\"" , "\\" and "\xHH" (a code page 437 code);
// other characters are UTF-8 and must exist in code page 437.
struct CompiledScript {
    std::vector<show::ScriptCommand> commands;
    // The screen as the show leaves it after the last command, 80 x 25 cells (character, then
    // attribute << 8); the cell under the pen holds what the pen covers.
    std::vector<uint16_t> screen;
    uint8_t pen_column = 0;
    uint8_t pen_row = 0;
    uint64_t ticks = 0;  // ticks the script takes (a flash right after a flash is counted short)
};

struct CompileError {
    int line = 0;
    std::string message;
};

bool CompileScript(std::string_view source, CompiledScript& out, CompileError& error);

}  // namespace demo::data

#pragma once
// What every load must leave, whatever the file held, for the fuzzer and the corpus test: the
// sample table keeps the card layout (blocks packed from 128 on in entry order, every loop
// inside its block, UsedBytes at the end of the area) and every header field that indexes a
// table of the Song stays inside it.
#include <string>

// Empty when the Song keeps the layout; otherwise what is wrong.
std::string SongLayoutFault();

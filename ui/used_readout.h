#pragma once
// The card memory readout the menu bar and the sample view show.
#include <cstdint>
#include <string>

// "Used:" + used KB right-aligned in 4 + "k/" + percent of the card in 3 digits + "%". The
// percent keeps its low 8 bits; a card of 0 bytes shows 000.
std::string UsedReadout(int32_t used_bytes, int32_t card_bytes);

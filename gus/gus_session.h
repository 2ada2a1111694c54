#pragma once
// Taking the card over for the run and handing it back: the steps start-up and shutdown (and
// the offline renderer) share.
#include "platform/pc/vector_table.h"

// Resets the card twice, saves the interrupt controllers' masks, resets it once more, points
// the card's interrupt vector at `handler` and starts the card's timer. Returns the vector that
// was there before.
pc::InterruptVector GusTakeOver(pc::InterruptVector handler);

// Resets the card (no timer interrupt is raised afterwards), restores the saved masks and puts
// `previous` back on the card's vector.
void GusHandBack(pc::InterruptVector previous);

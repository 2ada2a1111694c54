#pragma once
// The handler hooked on the card's interrupt vector at start-up.
void CardInterrupt(void* context);

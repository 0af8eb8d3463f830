#pragma once
// Boxes whose typing shows in capitals, as device names and codes are written. The text is
// raised before the box takes it, so its change arrives once and already in capitals.

class QLineEdit;

void KeepUpperCase(QLineEdit* edit);

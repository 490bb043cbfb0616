#pragma once
// No text box cuts a paste short. A paste (the paste key, the context menu,
// the middle button) or a drop of text that would make a box hold more than
// it takes is refused with a message, and the box keeps its text. Installed
// once on the application, for every screen.
#include <QString>

class QLineEdit;

void InstallPasteGuard();

// Whether `text` put in place of the box's selection fits the box; if not, the
// message is shown and the answer is false.
bool PasteFits(QLineEdit *box, const QString &text, bool replacesSelection = true);

#pragma once
// What the activity windows share: the choice of an activity's owner, and
// the export of the activities to CSV.
class QComboBox;
class QWidget;
#include <QString>
#include <functional>

// Tells the main window that activities were changed or read again.
void FollowUpsChanged();
void SetFollowUpsChanged(std::function<void()> handler);

// Fills an owner choice: an administrator chooses among every user (with
// withAll, "(All Users)" first), the signed-in user chosen; an encoder has
// only their own name, fixed.
void FillOwnerChoice(QComboBox *owner, bool withAll = false);
// The chosen owner; empty for "(All Users)".
QString ChosenOwner(const QComboBox *owner);

// "Export to CSV..." of the activities, as the lists export theirs.
void ExportActivities(QWidget *window);

// The report of open activities by owner and due date, of one owner (empty:
// everyone's).
class ReportPrinter;
void PrintOpenActivities(ReportPrinter &printer, const QString &owner);

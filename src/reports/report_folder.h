#pragma once
// The folder a report file is proposed in: the folder the user saved a
// report into last time (remembered in the program's settings), or, before
// that or when that folder is gone, the user's documents folder (the home
// folder when there is none) — never the program's working directory.

#include <QString>

QString ReportFolder();
// Remembers the folder of a file just saved.
void RememberReportFolder(const QString& savedFile);

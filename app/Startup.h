#pragma once

#include <QString>

class TData;

// The program: fixes the number format, prepares the embedded engine, connects the map database
// and runs the windows. Always returns 0; when start-up fails the start-up log goes to standard
// error and no window appears.
int RunOrientir(int argc, char **argv);

// Every number-to-text and text-to-number conversion of the process uses "." as the decimal
// separator, whatever the user's locale says.
void FixNumberFormat();

// Deletes the enterprise info articles (TempFolderPrefix() + anything + an article extension:
// ".chm", ".html", ".txt"); a file that cannot be deleted is skipped.
void DeleteInfoArticles();

// Lets the database ask for user and password with the login dialog; cancelled tells afterwards
// whether the user cancelled it.
void InstallLoginDialog(TData &data, bool *cancelled);

// The start-up log lines that explain a failed connection of data: the error and the database.
QString DatabaseFailureLine(const TData &data);

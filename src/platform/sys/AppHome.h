// The app's home folder and its standard sub-folders; nothing the app writes lives outside it.
#pragma once

#include <QString>

namespace sys::AppHome {

// Root: $ORBILO_HOME when set, else the user's application-data location.
QString root();
// Tests point the home at a fresh folder; an empty path returns to the default.
void setRoot(const QString &path);

QString documents();  // Documents
QString library();  // Library
QString caches();  // Library/Caches
QString preferences();  // Library/Preferences
QString tmp();  // tmp

// True when `path`, once resolved (symlinks and ".." included), lies inside the home.
bool contains(const QString &path);

}  // namespace sys::AppHome

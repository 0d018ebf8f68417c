#pragma once
// Where the stored data folder lives on this platform. The settings keep the folder as
// the user's logger software always wrote it ("C:\Qelvo"); here a drive letter is
// dropped, backslashes become separators and the rest is placed under the home folder.

#include <QString>

namespace qelvo {

// "C:\Qelvo" -> home/Qelvo; "D:\Data\Lab 2" -> home/Data/Lab 2; "/srv/qelvo" as it is;
// an empty folder -> home/Qelvo.
QString MapStoredFolder(const QString& stored, const QString& home);

// `name` inside `folder` with exactly one separator between them: "/" and "20240131" give
// "/20240131", not "//20240131". An empty folder stands for the root.
QString ChildPath(const QString& folder, const QString& name);

// The same, with the user's home folder.
QString MapStoredFolder(const QString& stored);

}  // namespace qelvo

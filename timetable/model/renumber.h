#pragma once
// A change of several period files at once (an append, an insert, a full list retiring
// its oldest period) as one step with a single commit point.
//
// The new content of every file that changes is first written under a fresh name beside
// it (name + ".new"), the new period list as "fratil.dfd.new". Then the journal
// "fratil.dfd.journal" is written whole: that is the commit. Only after it are the fresh
// files renamed into place and the journal removed. A stop before the commit leaves the
// timetable as it was (the fresh files are thrown away by the next reading); a stop after
// it is finished by the next reading, so the timetable reads as after the save.
#include "platform/core/classes.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace periods {

QString RenumberJournalFileName();  // "fratil.dfd.journal"

// The new content of one period file: the given lines, or a copy of an old period file
// (a missing one stays missing under its new name).
struct PeriodFileChange {
    QString path;       // the period file that changes
    QString copyFrom;   // a file to copy; empty: write lines
    QStringList lines;  // the document, when copyFrom is empty
};

enum class RenumberResult {
    Done,        // committed and in place (or to be finished by the next reading)
    CopyFailed,  // an old period file could not be read: nothing changed
};

// Stages every change and the new list, commits, and puts the files in place. A write
// that fails before the commit (a full disk) throws EFCreateError; the files are then as
// before. mainFileName names period 0's file in the program folder (the folder above the
// user folder).
RenumberResult CommitPeriodFiles(const QString& userFolder, const QString& mainFileName,
                                 const QVector<PeriodFileChange>& changes, const QStringList& newList);

// Finishes a committed renumbering that a stop left behind, or throws away the fresh
// files of one that stopped before its commit. False, with the reason in *error, when a
// committed one could not be finished (its files are then not all in place yet) or when
// its journal or list could not be read: both are then kept for the next reading.
bool RecoverPeriodFiles(const QString& userFolder, QString* error = nullptr);

}  // namespace periods

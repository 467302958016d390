// The interactive keyboard view classes as the lighting pages reach them:
// each class registers its LED frame list and the operations on it when its
// first view is built, so the pages clear and light the view on screen
// without knowing the view classes. Only the class whose view exists has
// frames, so each operation reaches exactly that view.
#pragma once

#include <QList>
#include <QString>
#include <QVector>

class QFrame;

namespace ViewClasses {

struct Entry
{
    const QList<QFrame *> *frames; // the class's static frame list
    void (*clearCodeMask)();       // un-marks every key button of the registry
    void (*clearFrames)(const QList<QFrame *> &frames);
    void (*lightFrame)(const QList<QFrame *> &frames, int index, const QString &styleSheet);
};

// Registers a class; a class already registered (the same frame list) is
// left as it is.
void add(const Entry &entry);
// Every class registered so far, first registered first.
const QVector<Entry> &all();

} // namespace ViewClasses

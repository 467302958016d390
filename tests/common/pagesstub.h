// Stands in for the two lighting pages in the keyboard views' tests: the
// signals the main window wires to a view, and the receiver of the view's
// picks, which can also note the picked key's LED frame as it is when the
// signal comes.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class SingleKey;

class PagesStub : public QObject
{
    Q_OBJECT

public:
    struct Pick
    {
        bool action;
        SingleKey *key;
        QString frameStyle;
    };
    QList<Pick> picks;
    // When set, each pick notes what it returns for the picked key.
    std::function<QString(SingleKey *)> frameOf;

    // Connects `view` as the main window connects an interactive view to the
    // pages; false when any of the three connections fails.
    bool wire(QObject *view)
    {
        return connect(view, SIGNAL(sendSelectedKey(bool,SingleKey*)), this, SLOT(receivedSingleKey(bool,SingleKey*)))
            && connect(this, SIGNAL(sendEffect(bool,int,QString)), view, SLOT(receivedEffectOfBacklit(bool,int,QString)))
            && connect(this, SIGNAL(playEffect(int)), view, SLOT(receivedEffectOfCoding(int)));
    }

signals:
    void sendEffect(bool action, int effectIndex, QString colorStr);
    void playEffect(int index);

public slots:
    void receivedSingleKey(bool action, SingleKey *key)
    {
        picks.append({action, key, frameOf ? frameOf(key) : QString()});
    }
};

// The RF link test: four test channels derived from the receiver's RF id, a
// packet test between keyboard and receiver on each, and the good packets
// of all four as a percentage of 500. Its texts are Chinese in every
// interface language. Runs modally, created per use.
#pragma once

#include <QDialog>

namespace Ui {
class DialogRFTest;
}

class DialogRFTest : public QDialog
{
    Q_OBJECT

public:
    explicit DialogRFTest(QWidget *parent = nullptr);
    ~DialogRFTest() override;

    // The four test channels of an RF id (4 bytes), one per decade: a new
    // array of four ints that the caller deletes with delete[].
    static int *RF_BuildChannelTable(unsigned char *id);

private:
    // One whole test, started by btnStart; blocks until its exchanges end.
    void runRfTest();

    Ui::DialogRFTest *ui;
};

#include "app/appfonts.h"
#include "app/formboot.h"
#include "app/promptscript.h"
#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    AppFonts::install();
    PromptScript::installFromEnvironment();
    const std::unique_ptr<FormBoot> boot = Startup::run();
    return app.exec();
}

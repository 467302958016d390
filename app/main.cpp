#include "app/formboot.h"
#include "app/startup.h"
#include "support/appfonts.h"
#include "support/promptscript.h"

#include <QApplication>
#include <QLoggingCategory>

int main(int argc, char *argv[])
{
    // The debug log is for whoever asks for it (QT_LOGGING_RULES, which
    // overrides this rule); warnings and worse always show.
    QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=false"));
    QApplication app(argc, argv);
    AppFonts::install();
    PromptScript::installFromEnvironment();
    const std::unique_ptr<FormBoot> boot = Startup::run();
    return app.exec();
}

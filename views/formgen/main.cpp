// viewformgen <class> <output-folder>
// Writes the designer form of one keyboard view, "<class lower-case>.ui", and
// "<class lower-case>_lists.h", which lists the form's key buttons and LED
// frames in key order as members of the generated form class, and the
// widgets the view machinery drives, from the view's geometry table. Run by the build; the outputs are never committed.
#include "views/geometry/gn374ugeometry.h"
#include "views/geometry/gn59ugeometry.h"
#include "views/geometry/gn59ygeometry.h"
#include "views/geometry/gn71ygeometry.h"
#include "views/geometry/t325geometry.h"
#include "views/geometry/t71ageometry.h"
#include "views/geometry/w71geometry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>
#include <QXmlStreamWriter>

#include <cstdio>
#include <cstring>

using namespace ViewGeometry;

namespace {

const FormGeometry *const Forms[] = {&W71Form,      &GN374uForm,    &GN59uForm,     &GN59YForm, &GN71YForm,
                                     &T71AForm,     &T325EmojiForm, &T325EmojiAForm, &T325RGBForm};

const FormGeometry *findForm(const QString &className)
{
    for (const FormGeometry *form : Forms) {
        if (className == QLatin1String(form->className))
            return form;
    }
    return nullptr;
}

void writeRect(QXmlStreamWriter &xml, const Rect &r)
{
    xml.writeStartElement(QStringLiteral("property"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("geometry"));
    xml.writeStartElement(QStringLiteral("rect"));
    xml.writeTextElement(QStringLiteral("x"), QString::number(r.x));
    xml.writeTextElement(QStringLiteral("y"), QString::number(r.y));
    xml.writeTextElement(QStringLiteral("width"), QString::number(r.width));
    xml.writeTextElement(QStringLiteral("height"), QString::number(r.height));
    xml.writeEndElement();
    xml.writeEndElement();
}

// A string property; a null text writes an empty string.
void writeString(QXmlStreamWriter &xml, const char *property, const char *text, bool translatable)
{
    xml.writeStartElement(QStringLiteral("property"));
    xml.writeAttribute(QStringLiteral("name"), QLatin1String(property));
    xml.writeStartElement(QStringLiteral("string"));
    if (!translatable)
        xml.writeAttribute(QStringLiteral("notr"), QStringLiteral("true"));
    if (text && *text)
        xml.writeCharacters(QString::fromUtf8(text));
    xml.writeEndElement();
    xml.writeEndElement();
}

void writeEnum(QXmlStreamWriter &xml, const char *property, const char *value)
{
    xml.writeStartElement(QStringLiteral("property"));
    xml.writeAttribute(QStringLiteral("name"), QLatin1String(property));
    xml.writeTextElement(QStringLiteral("enum"), QLatin1String(value));
    xml.writeEndElement();
}

void writeBool(QXmlStreamWriter &xml, const char *property, bool value)
{
    xml.writeStartElement(QStringLiteral("property"));
    xml.writeAttribute(QStringLiteral("name"), QLatin1String(property));
    xml.writeTextElement(QStringLiteral("bool"), value ? QStringLiteral("true") : QStringLiteral("false"));
    xml.writeEndElement();
}

class FormWriter
{
public:
    FormWriter(const FormGeometry &form, QXmlStreamWriter &xml) : m_form(form), m_xml(xml)
    {
        m_buttons = creationOrder(form.buttonCreation, false);
        m_frames = creationOrder(form.frameCreation, true);
        // Every raised widget goes into the z-order list of its parent; the
        // key buttons' parent is the key container.
        QHash<QString, QString> parentOf;
        for (std::size_t i = 0; i < form.widgetCount; ++i) {
            const WidgetRow &w = form.widgets[i];
            if (w.name)
                parentOf.insert(QString::fromUtf8(w.name), w.parent ? QString::fromUtf8(w.parent) : QString());
        }
        for (std::size_t i = 0; i < form.raiseCount; ++i) {
            const QString name = QString::fromUtf8(form.raiseOrder[i]);
            if (name == QLatin1String(AllKeyButtons)) {
                for (const KeyRow *key : qAsConst(m_buttons))
                    m_zOrder[QString::fromUtf8(form.keyContainer)].append(QString::fromUtf8(key->button));
            } else {
                m_zOrder[parentOf.value(name)].append(name);
            }
        }
    }

    void write()
    {
        m_xml.writeStartElement(QStringLiteral("widget"));
        m_xml.writeAttribute(QStringLiteral("class"), QStringLiteral("QWidget"));
        m_xml.writeAttribute(QStringLiteral("name"), QString::fromUtf8(m_form.className));
        writeRect(m_xml, {0, 0, m_form.width, m_form.height});
        writeString(m_xml, "windowTitle", m_form.windowTitle, true);
        writeChildren(nullptr);
        writeZOrder(QString());
        m_xml.writeEndElement();
    }

private:
    // The keys in the order of `names` (button or frame object names), or
    // in key order.
    QVector<const KeyRow *> creationOrder(const char *const *names, bool frames) const
    {
        QVector<const KeyRow *> order;
        for (std::size_t i = 0; i < m_form.keyCount; ++i) {
            if (!names) {
                order.append(&m_form.keys[i]);
                continue;
            }
            for (std::size_t k = 0; k < m_form.keyCount; ++k) {
                if (detail::sameText(names[i], frames ? m_form.keys[k].frame : m_form.keys[k].button))
                    order.append(&m_form.keys[k]);
            }
        }
        return order;
    }

    // The entries a KeyButtons/LedFrames row creates.
    static QVector<const KeyRow *> part(const QVector<const KeyRow *> &order, const WidgetRow &row)
    {
        return order.mid(row.first, row.count);
    }

    void writeChildren(const char *parent)
    {
        for (std::size_t i = 0; i < m_form.widgetCount; ++i) {
            const WidgetRow &w = m_form.widgets[i];
            const bool sameParent = (parent == nullptr) ? w.parent == nullptr
                                                        : (w.parent && detail::sameText(w.parent, parent));
            if (!sameParent)
                continue;
            switch (w.kind) {
            case WidgetKind::KeyButtons:
                for (const KeyRow *key : part(m_buttons, w))
                    writeButton(*key);
                break;
            case WidgetKind::LedFrames:
                for (const KeyRow *key : part(m_frames, w))
                    writeFrame(*key);
                break;
            case WidgetKind::Widget:
            case WidgetKind::Label:
                writeWidget(w);
                break;
            }
        }
    }

    void writeWidget(const WidgetRow &w)
    {
        const bool label = w.kind == WidgetKind::Label;
        m_xml.writeStartElement(QStringLiteral("widget"));
        m_xml.writeAttribute(QStringLiteral("class"), label ? QStringLiteral("QLabel") : QStringLiteral("QWidget"));
        m_xml.writeAttribute(QStringLiteral("name"), QString::fromUtf8(w.name));
        writeRect(m_xml, w.rect);
        if (w.styleSheet)
            writeString(m_xml, "styleSheet", w.styleSheet, false);
        if (label)
            writeString(m_xml, "text", "", true);
        writeChildren(w.name);
        writeZOrder(QString::fromUtf8(w.name));
        m_xml.writeEndElement();
    }

    void writeButton(const KeyRow &key)
    {
        m_xml.writeStartElement(QStringLiteral("widget"));
        m_xml.writeAttribute(QStringLiteral("class"), QStringLiteral("QToolButton"));
        m_xml.writeAttribute(QStringLiteral("name"), QString::fromUtf8(key.button));
        writeRect(m_xml, key.buttonRect);
        if (key.pointSize > 0) {
            m_xml.writeStartElement(QStringLiteral("property"));
            m_xml.writeAttribute(QStringLiteral("name"), QStringLiteral("font"));
            m_xml.writeStartElement(QStringLiteral("font"));
            m_xml.writeTextElement(QStringLiteral("family"), QString::fromUtf8(m_form.fontFamily));
            m_xml.writeTextElement(QStringLiteral("pointsize"), QString::number(key.pointSize));
            m_xml.writeTextElement(QStringLiteral("strikeout"), QStringLiteral("false"));
            m_xml.writeEndElement();
            m_xml.writeEndElement();
        }
        writeBool(m_xml, "autoFillBackground", false);
        writeString(m_xml, "toolTip", "", true);
        writeString(m_xml, "text", key.caption, true);
        m_xml.writeEndElement();
    }

    void writeFrame(const KeyRow &key)
    {
        m_xml.writeStartElement(QStringLiteral("widget"));
        m_xml.writeAttribute(QStringLiteral("class"), QStringLiteral("QFrame"));
        m_xml.writeAttribute(QStringLiteral("name"), QString::fromUtf8(key.frame));
        writeRect(m_xml, key.frameRect);
        writeBool(m_xml, "autoFillBackground", false);
        writeEnum(m_xml, "frameShape", "QFrame::StyledPanel");
        writeEnum(m_xml, "frameShadow", "QFrame::Raised");
        m_xml.writeEndElement();
    }

    void writeZOrder(const QString &parent)
    {
        for (const QString &name : m_zOrder.value(parent))
            m_xml.writeTextElement(QStringLiteral("zorder"), name);
    }

    const FormGeometry &m_form;
    QXmlStreamWriter &m_xml;
    QVector<const KeyRow *> m_buttons; // creation order
    QVector<const KeyRow *> m_frames;  // creation order
    QHash<QString, QStringList> m_zOrder; // parent ("" = the form) -> raised children
};

QByteArray formXml(const FormGeometry &form)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("ui"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("4.0"));
    xml.writeTextElement(QStringLiteral("class"), QString::fromUtf8(form.className));
    FormWriter(form, xml).write();
    xml.writeEmptyElement(QStringLiteral("resources"));
    xml.writeEmptyElement(QStringLiteral("connections"));
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

QByteArray listsHeader(const FormGeometry &form, const QString &uiHeader)
{
    const QString cls = QString::fromUtf8(form.className);
    QString text;
    QTextStream s(&text);
    s << "// Generated by viewformgen from the geometry table of " << cls << ". Do not edit.\n"
      << "#pragma once\n\n#include \"" << uiHeader << "\"\n#include \"views/keyboardviewengine.h\"\n\n#include <QList>\n\n"
      << "namespace ViewForms {\n\n"
      << "// The key buttons in key order.\n"
      << "inline QList<QToolButton *> keyButtons(const Ui_" << cls << " &ui)\n{\n    return {\n";
    for (std::size_t k = 0; k < form.keyCount; ++k)
        s << "        ui." << form.keys[k].button << ",\n";
    s << "    };\n}\n\n"
      << "// The LED frames in key order.\n"
      << "inline QList<QFrame *> ledFrames(const Ui_" << cls << " &ui)\n{\n    return {\n";
    for (std::size_t k = 0; k < form.keyCount; ++k)
        s << "        ui." << form.keys[k].frame << ",\n";
    s << "    };\n}\n\n"
      << "// The widgets the view machinery drives (the view itself is set by the view).\n"
      << "inline KeyboardViewEngine::Widgets viewWidgets(const Ui_" << cls << " &ui)\n{\n"
      << "    KeyboardViewEngine::Widgets widgets;\n"
      << "    widgets.keyContainer = ui." << form.keyContainer << ";\n"
      << "    widgets.backPicture = ui.lbKeyboard;\n"
      << "    widgets.lbImage = ui.lbImage;\n"
      << "    widgets.lbMask = ui.lbMask;\n";
    for (std::size_t w = 0; w < form.widgetCount; ++w) {
        if (form.widgets[w].name && std::strcmp(form.widgets[w].name, "lbBack") == 0)
            s << "    widgets.lbBack = ui.lbBack;\n";
    }
    s << "    widgets.buttons = keyButtons(ui);\n"
      << "    widgets.frames = ledFrames(ui);\n"
      << "    return widgets;\n}\n\n} // namespace ViewForms\n";
    s.flush();
    return text.toUtf8();
}

// Writes only when the contents change, so that nothing is rebuilt needlessly.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.readAll() == contents)
        return true;
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(contents) == contents.size();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: viewformgen <class> <output-folder>\n");
        return 2;
    }
    const QString className = QString::fromUtf8(argv[1]);
    const FormGeometry *form = findForm(className);
    if (!form) {
        std::fprintf(stderr, "viewformgen: no geometry table for %s\n", argv[1]);
        return 1;
    }
    const QDir dir(QString::fromLocal8Bit(argv[2]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "viewformgen: cannot create %s\n", argv[2]);
        return 1;
    }
    const QString base = className.toLower();
    if (!writeFile(dir.filePath(base + QStringLiteral(".ui")), formXml(*form))
        || !writeFile(dir.filePath(base + QStringLiteral("_lists.h")),
                      listsHeader(*form, QStringLiteral("ui_") + base + QStringLiteral(".h")))) {
        std::fprintf(stderr, "viewformgen: cannot write into %s\n", argv[2]);
        return 1;
    }
    return 0;
}

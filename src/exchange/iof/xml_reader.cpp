/*
 * Reads an IOF XML 3.0 file with Qt's stream reader. It refuses files that are missing, too large,
 * of the earlier version, in another namespace or with a document type declaration. Once the root
 * is checked, each child element of the root is read whole into an XmlElement tree, passed to
 * `on_record` and then dropped, so only one record is held at a time. The document's end is
 * checked last.
 */
#include "exchange/iof/xml_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include "exchange/iof/iof_text.h"

namespace olbrax::iof {

namespace {

// Every root the reader accepts; IsImportedRoot names six of these ten.
constexpr std::string_view kMessageRoots[] = {"OrganisationList", "ClassList",  "CourseData", "EntryList",
                                              "StartList",        "ResultList", "EventList",  "CompetitorList",
                                              "ServiceRequestList", "ControlCardList"};

std::string Std(const QStringView v) { return v.toString().toStdString(); }

// Reads the element the reader stands on (its start tag) to its end tag.
bool ReadElement(QXmlStreamReader& xml, XmlElement& e, int depth, Text& error) {
  // Depth counts the root as 1, so a record starts at 2. Nesting deeper than kMaxDepth stops the
  // read instead of recursing further.
  if (depth > kMaxDepth) {
    error = "Elementen \xE4r n\xE4stlade djupare \xE4n " + std::to_string(kMaxDepth) + " niv\xE5" "er";
    return false;
  }
  e.name = Std(xml.name());
  for (const QXmlStreamAttribute& a : xml.attributes()) e.attributes.emplace_back(Std(a.name()), Std(a.value()));
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartElement: {
        e.children.emplace_back();
        if (!ReadElement(xml, e.children.back(), depth + 1, error)) return false;
        break;
      }
      // Text may arrive in several Characters tokens, so the pieces are appended here and trimmed
      // once at the end tag.
      case QXmlStreamReader::Characters: e.text += Std(xml.text()); break;
      case QXmlStreamReader::EndElement: {
        // Surrounding blanks of a value are layout, not data.
        auto first = e.text.find_first_not_of(" \t\r\n");
        // Example: "  Nydalen SK\n" becomes "Nydalen SK", and text made only of blanks becomes
        // empty.
        e.text = first == std::string::npos ? std::string() : e.text.substr(first, e.text.find_last_not_of(" \t\r\n") - first + 1);
        return true;
      }
      // A DTD or entity reference inside a record ends the read with an error.
      case QXmlStreamReader::DTD:
      case QXmlStreamReader::EntityReference:
        error = "Filen inneh\xE5ller en dokumenttypdeklaration eller entitetsreferens, som inte l\xE4ses";
        return false;
      default: break;
    }
  }
  // Reached when the input runs out before this element's end tag; the result is true only when
  // the reader reports no error.
  return !xml.hasError();
}

Text OldVersion(const Text& version) {
  return "Filen \xE4r IOF XML " + (version.empty() ? Text("2") : version) +
         ": bara IOF XML 3.0 l\xE4ses (be programmet som skrev den om version 3.0)";
}

Text ParseError(const QXmlStreamReader& xml) {
  return "Felaktig XML p\xE5 rad " + std::to_string(xml.lineNumber()) + ": " +
         FromXml(xml.errorString().toStdString()).text;
}

}  // namespace

const XmlElement* XmlElement::Child(std::string_view child_name) const {
  for (const XmlElement& c : children)
    if (c.name == child_name) return &c;
  return nullptr;
}

std::string XmlElement::ChildText(std::string_view child_name) const {
  const XmlElement* c = Child(child_name);
  return c ? c->text : std::string();
}

std::string XmlElement::Attribute(std::string_view attribute_name) const {
  for (const auto& [n, v] : attributes)
    if (n == attribute_name) return v;
  return {};
}

// Every child of that name, in document order; the pointers stay valid only as long as this
// element exists.
std::vector<const XmlElement*> XmlElement::All(std::string_view child_name) const {
  std::vector<const XmlElement*> out;
  for (const XmlElement& c : children)
    if (c.name == child_name) out.push_back(&c);
  return out;
}

bool IsImportedRoot(std::string_view root) {
  return root == "OrganisationList" || root == "ClassList" || root == "CourseData" || root == "EntryList" ||
         root == "StartList" || root == "ResultList";
}

bool ReadIofMessage(std::string_view path, IofMessage& message,
                    const std::function<void(const XmlElement&)>& on_record, Text& error) {
  QString name = QString::fromStdString(Utf8FromWin(path));
  QFileInfo info(name);
  if (!info.exists() || !info.isFile()) {
    error = "Filen finns inte";
    return false;
  }
  // The size is checked before the file is opened, so an oversized file is refused without being
  // read.
  if (info.size() > kMaxIofFileBytes) {
    error = "Filen \xE4r f\xF6r stor (" + std::to_string(info.size() / (1024 * 1024)) + " MB); h\xF6gst " +
            std::to_string(kMaxIofFileBytes / (1024 * 1024)) + " MB l\xE4ses";
    return false;
  }
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) {
    error = "Filen kan inte l\xE4sas: " + FromXml(file.errorString().toStdString()).text;
    return false;
  }
  QXmlStreamReader xml(&file);
  // No document type declaration is accepted (below); should one slip through, nothing of its
  // entities is expanded beyond a few characters.
  xml.setEntityExpansionLimit(64);
  while (!xml.atEnd()) {
    // Only the prolog is scanned here: the loop stops at the first start tag, which is the root.
    QXmlStreamReader::TokenType t = xml.readNext();
    // The earlier version of the data standard declares its document type "IOFdata.dtd".
    if (t == QXmlStreamReader::DTD && xml.dtdSystemId().contains(QLatin1String("IOFdata"), Qt::CaseInsensitive)) {
      error = OldVersion("2.0.3");
      return false;
    }
    if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) {
      error = "Filen inneh\xE5ller en dokumenttypdeklaration, som inte l\xE4ses";
      return false;
    }
    if (t == QXmlStreamReader::StartElement) break;
  }
  // A parse error, or a file with no start element at all, ends the read here.
  if (xml.hasError() || !xml.isStartElement()) {
    error = xml.hasError() ? ParseError(xml) : Text("Filen inneh\xE5ller inget XML-dokument");
    return false;
  }
  message.root = Std(xml.name());
  bool known = false;
  for (std::string_view r : kMessageRoots) known = known || r == message.root;
  if (!known) {
    error = "Ok\xE4nt rotelement \"" + FromXml(message.root).text + "\": inget IOF XML 3.0-meddelande";
    return false;
  }
  // The earlier version: no namespace, and its version in an element of its own first.
  if (xml.namespaceUri().isEmpty()) {
    // Skips to the root's first child element. An IOFVersion element there marks the earlier
    // version; any other child still means the namespace is wrong (empty).
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    }
    if (xml.isStartElement() && xml.name() == QLatin1String("IOFVersion")) {
      error = OldVersion(FromXml(Std(xml.attributes().value("version"))).text);
      return false;
    }
    error = "Fel namnrymd \"\": IOF XML 3.0 anv\xE4nder \"" + Text(kNamespace) + "\"";
    return false;
  }
  if (xml.namespaceUri() != QLatin1String(kNamespace.data(), static_cast<qsizetype>(kNamespace.size()))) {
    error = "Fel namnrymd \"" + FromXml(Std(xml.namespaceUri())).text + "\": IOF XML 3.0 anv\xE4nder \"" + Text(kNamespace) + "\"";
    return false;
  }
  // Only the iofVersion text "3.0" is accepted.
  std::string version = Std(xml.attributes().value("iofVersion"));
  if (version != "3.0") {
    error = "Fel version \"" + FromXml(version).text + "\": bara IOF XML 3.0 l\xE4ses";
    return false;
  }
  message.creator = Std(xml.attributes().value("creator"));
  while (!xml.atEnd()) {
    QXmlStreamReader::TokenType t = xml.readNext();
    // Each child of the root is one record. It is read at depth 2 and handed to on_record before
    // the next one is read.
    if (t == QXmlStreamReader::StartElement) {
      XmlElement record;
      if (!ReadElement(xml, record, 2, error)) {
        // ReadElement leaves `error` empty when the reader itself failed, so the error is
        // described from the reader.
        if (error.empty()) error = ParseError(xml);
        return false;
      }
      on_record(record);
    } else if (t == QXmlStreamReader::EndElement) {
      break;  // the root's end
    } else if (t == QXmlStreamReader::EntityReference || t == QXmlStreamReader::DTD) {
      error = "Filen inneh\xE5ller en entitetsreferens, som inte l\xE4ses";
      return false;
    }
  }
  // Whatever follows the root must still be well-formed (comments, blanks); a second root or
  // garbage is an error like any other.
  while (!xml.atEnd()) xml.readNext();
  // Running out of data gives PrematureEndOfDocumentError, which the next check handles. Any other
  // error here means content after the root that is not well-formed.
  if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
    error = ParseError(xml);
    return false;
  }
  // A message cut short, or a reader that stopped before the document's end, is refused.
  if (xml.hasError() || !xml.isEndDocument()) {
    error = xml.hasError() ? ParseError(xml) : Text("Filen tar slut mitt i meddelandet");
    return false;
  }
  return true;
}

}  // namespace olbrax::iof

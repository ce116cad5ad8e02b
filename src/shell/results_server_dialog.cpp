/*
 * Builds a dialog that asks where the results server should listen: an address picked from a list
 * of this machine's addresses and a port, with the values passed in as `last` selected at the
 * start. The constructor fills the widgets from `last`. After the dialog is accepted, options()
 * copies `last` and overwrites only the address and the port, so every other field of the options
 * passes through unchanged.
 */
#include "shell/results_server_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/qt/window_scale.h"

namespace olbrax {

TResultServerDlg::TResultServerDlg(QWidget* owner, const server::ServerOptions& last) : QDialog(owner), last_(last) {
  setObjectName("TResultServerDlg");
  setWindowTitle(QString::fromUtf8("Resultatserver"));
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(QString::fromUtf8(
                              "Publiken ser startlistor och resultat i sin webbläsare på adressen som visas när "
                              "servern går. Servern visar bara, den ändrar ingenting."),
                          this);
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* form = new QFormLayout;
  address_ = new QComboBox(this);
  address_->setObjectName("serverAddress");
  // Each item keeps its address as text in its item data; findData below and options() compare and
  // parse that text, not the shown caption.
  address_->addItem(QString::fromUtf8("alla adresser"), QHostAddress(QHostAddress::Any).toString());
  // Only this machine's IPv4 addresses other than loopback are listed here; loopback follows once
  // at the end as its own item.
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) address_->addItem(a.toString(), a.toString());
  address_->addItem(QString::fromUtf8("127.0.0.1 (bara den här datorn)"), QStringLiteral("127.0.0.1"));
  int chosen = address_->findData(last.address.toString());
  // A previous address that is no longer in the list falls back to item 0, listening on all
  // addresses.
  address_->setCurrentIndex(chosen < 0 ? 0 : chosen);
  form->addRow(QString::fromUtf8("Adress:"), address_);
  port_ = new QSpinBox(this);
  port_->setObjectName("serverPort");
  port_->setRange(1, 65535);
  // A stored port of 0 is shown as 8080, and the range 1..65535 keeps the spin box from ever
  // returning 0.
  port_->setValue(last.port == 0 ? 8080 : last.port);
  form->addRow(QString::fromUtf8("Port:"), port_);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("Starta"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Avbryt"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  platform::ScaleDialog(this);
}

server::ServerOptions TResultServerDlg::options() const {
  server::ServerOptions o = last_;
  o.address = QHostAddress(address_->currentData().toString());
  // The spin box range 1..65535 makes the value fit a quint16.
  o.port = static_cast<quint16>(port_->value());
  return o;
}

}  // namespace olbrax

// "visningar" → "resultatserver": where the live results server is to listen, asked each time it
// is started (the choice of the run before is offered again).
#pragma once

#include <QDialog>

#include "server/results_server.h"

class QComboBox;
class QSpinBox;

namespace olbrax {

class TResultServerDlg : public QDialog {
 public:
  TResultServerDlg(QWidget* owner, const server::ServerOptions& last);
  server::ServerOptions options() const;

 private:
  QComboBox* address_;
  QSpinBox* port_;
  server::ServerOptions last_;
};

}  // namespace olbrax

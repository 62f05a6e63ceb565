// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection/port_list.h"

namespace tavrin {

Job portListJob() {
  return Job{"обновление списка портов", Job::Kind::AtOnce, [](LinkContext& link) {
               // While connected, the worker's next exchange then fails and drops the
               // connection, so no exchange runs on a port the list no longer offers.
               link.port().close();
               std::vector<std::string> ports = link.port().scan();
               if (ports.empty()) ports.push_back(kNoPort);
               link.presenter().showPorts(ports);
               link.announcePorts(ports);
             }};
}

void changeCom(FormAccess& form) {
  const std::string port = form.get(Field::comFWUP);
  form.set(Field::labelCom, port);
  form.set(Field::valueCOM, port);
}

}  // namespace tavrin

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/demo_tank.h"

#include <memory>

#include "logic/taring.h"
#include "protocol/text.h"
#include "sim/devices.h"
#include "ui/form_model.h"
#include "ui/taring_tab.h"

namespace tavrin {

// Keeps the simulated tank at the last row's litres plus the typed portion, pouring only the
// difference since the previous change. A last row of 40 with a portion of 20 gives 60; deleting
// back to a row of 20 gives 40, so -20 is poured. An empty table counts as 0.
void pourTaringIntoDemo(TaringTab& tab, FormModel& model, sim::SimDevice& device) {
  if (!sim::pourIntoDemo(device, 0)) return;
  auto poured = std::make_shared<long long>(0);
  const auto follow = [&tab, &model, &device, poured] {
    long long litres = 0;
    if (!tab.table().empty()) {
      if (const auto last = readTaringRow(tab.table().rows().back())) litres = last->litres;
      litres += digitsValue(model.get(Field::valuePortion)).value_or(0);
    }
    if (litres == *poured) return;
    sim::pourIntoDemo(device, static_cast<double>(litres - *poured));
    *poured = litres;
  };
  QObject::connect(&tab, &TaringTab::rowRecorded, &tab, follow);
  QObject::connect(&tab, &TaringTab::rowDeleted, &tab, follow);
  QObject::connect(&model, &FormModel::changed, &tab, [follow](Field field) {
    if (field == Field::valuePortion) follow();
  });
}

}  // namespace tavrin

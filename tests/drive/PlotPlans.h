#pragma once
// How the test's driver works the farm's bare plot: ploughed, sown or planted in straight passes
// of the implement's width across it, the implement lowered over the plot and raised to turn on the
// headlands, the seeder or planter filled up at the supply trailer when it runs low, the cells the
// passes left unworked gone over again, and the task finished with Return once its work is done.
#include "drive/DrivenRun.h"

namespace drive {

enum class PlotTask { Ploughing, Sowing, Planting };

Plan WorkThePlot(PlotTask task);

}  // namespace drive

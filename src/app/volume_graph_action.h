#pragma once

// The button "Gráfico" (Cmd_Graf_Vol) of the tree tab and the graph panel Pn_Graf_Vol.

namespace ui {
class VolumeGraphPanel;
}

namespace app {

class TaskWindow;

// Wires "Gráfico" (when the tree tab has it) to the drawing, and "Fechar" to showing the
// field-data tab panel again.
void installVolumeGraph(TaskWindow& window, ui::VolumeGraphPanel& panel);

// "Gráfico": the chart of the trees open in the tree tab (the tree source), shown in the panel
// over the other panels.
void drawVolumeGraph(TaskWindow& window, ui::VolumeGraphPanel& panel);

}  // namespace app

#pragma once
// Where the application's message hook sends the two media graph notifications, whatever
// window they were posted to (Role<GraphEvents>): the capture library's and the player's
// event handling. Until the media features are installed they go nowhere.
class GraphEvents {
 public:
  virtual ~GraphEvents() = default;
  virtual void qvHandleGraphEvent() {}      // WM_CAPTURE_GRAPH_EVENT
  virtual void qvPlayHandleGraphEvent() {}  // WM_PLAYER_GRAPH_EVENT
};

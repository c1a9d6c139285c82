#pragma once
// What the search feature offers the others (Role<SearchResults>); the defaults do nothing
// until it is installed.
class SearchResults {
 public:
  virtual ~SearchResults() = default;
  virtual void ClearRows() {}                 // the rows of the last search
  virtual void CloseWindow() {}               // the search results window (TTntForm9)
  virtual void ShowOnlineCount(int count) {}  // the results window's online count
  // A page of results arrived (SearchResultPage()): the results window shows it, made when
  // it does not exist, and comes to the front.
  virtual void ShowResults() {}
  // The find button: the first page of users online that match the custom search window's
  // filter, and the results window to show it.
  virtual void FindUsers() {}
};

// The user search as a feature: the results window behind Role<SearchResults> (the pages the
// server sends, the online count, the close with the connection, the find button), the
// results window among the windows made on demand and closed with the account, and the
// custom search's filter back to its start at a change of account.
#include "client/roles/searchresults.h"
#include "client/seam/features.h"
#include "client/seam/ondemandwindows.h"
#include "client/seam/resetwork.h"
#include "client/search/resultgrid.h"
#include "client/search/resultswindow.h"
#include "client/search/searchwindow.h"
#include "client/search/usersearch.h"

namespace searchfeature_cpp {

class Results : public SearchResults {
 public:
  void ClearRows() override {
    if (TntForm9) TntForm9->DrawGrid1->SetRowCount(2);
  }
  void CloseWindow() override {
    if (TntForm9) TntForm9->close();
  }
  void ShowOnlineCount(int count) override {
    if (TntForm9) TntForm9->ShowOnlineCount(count);
  }
  void ShowResults() override { ResultsWindow()->ShowPage(); }
  void FindUsers() override { ::FindUsers(); }
};

Results results;

void ResetCustomSearch() {
  SearchFilter = UserSearch::kDefaultFilter;
  if (TntForm23) TntForm23->ResetFilter();
}

const FeatureInstaller kSearch("search", [](FeatureHost& host) {
  host.SetRole<SearchResults>(&results);
  // Both lists belong to the program, not to the host: added once, whatever reinstalls.
  static const bool added = [] {
    OnDemandForms().Add(&TntForm9);
    ResetWork().Add(ResetStep::CloseWindows, [] {
      if (TntForm9) TntForm9->close();
    });
    ResetWork().Add(ResetStep::CustomSearch, ResetCustomSearch);
    return true;
  }();
  (void)added;
  host.AddReset([] {
    delete TntForm9.data();
    ResetCustomSearch();
  });
});

}  // namespace searchfeature_cpp

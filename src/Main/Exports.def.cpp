// The module's exports come from the plugin library; this unit only gives the target a source.

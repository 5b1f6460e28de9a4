// The game library; its sources are listed by each folder.

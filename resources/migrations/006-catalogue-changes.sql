-- How often the catalogue (the models and their item tables) was changed: every change raises
-- the count in its own transaction, so that a window that costs with items it loaded earlier
-- sees in one short read whether they are still the stored ones, whichever seat changed them.
CREATE TABLE catalogue_changes (
  changes INTEGER NOT NULL
);
INSERT INTO catalogue_changes (changes) VALUES (0);

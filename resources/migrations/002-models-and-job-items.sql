-- The model range moves into the file: one row per car-and-engine model, in list order. The
-- lists of car types and engines show the models that are not retired, by position.
CREATE TABLE models (
  model_id INTEGER PRIMARY KEY,
  position INTEGER NOT NULL,
  car_type TEXT NOT NULL,
  engine TEXT NOT NULL,
  item_table TEXT NOT NULL UNIQUE,
  retired INTEGER NOT NULL DEFAULT 0,
  UNIQUE (car_type, engine)
);
INSERT INTO models (model_id, position, car_type, engine, item_table) VALUES (1, 1, 'E28', 'M20', 'E28M20_ENG');
INSERT INTO models (model_id, position, car_type, engine, item_table) VALUES (2, 2, 'E30', 'M40', 'E30M40_ENG');
INSERT INTO models (model_id, position, car_type, engine, item_table) VALUES (3, 3, 'E32', 'M30', 'E32M30_ENG');
INSERT INTO models (model_id, position, car_type, engine, item_table) VALUES (4, 4, 'E32', 'M60_1', 'E32M60_1_ENG');
INSERT INTO models (model_id, position, car_type, engine, item_table) VALUES (5, 5, 'E32', 'M60_2', 'E32M60_2_ENG');
INSERT INTO models (model_id, position, car_type, engine, item_table) VALUES (6, 6, 'E32', 'M70', 'E32M70_ENG');
INSERT INTO models (model_id, position, car_type, engine, item_table) VALUES (7, 7, 'E34', 'M20', 'E34M20_ENG');

-- The items of a saved job with the prices they had when it was saved, so that later price
-- changes leave the job as it was: one row per line of the job (seq of CustomData).
CREATE TABLE job_items (
  seq INTEGER NOT NULL,
  line_no INTEGER NOT NULL,
  item_no INTEGER,
  name TEXT,
  part_number TEXT,
  quantity TEXT,
  unit_price TEXT,
  amount TEXT,
  factor TEXT,
  PRIMARY KEY (seq, line_no)
);

-- How often each model needs each service: an interval in kilometres and one in months, either
-- may be Null. service: 1 oil service, 2 inspection 1, 3 inspection 2.
CREATE TABLE service_intervals (
  model_id INTEGER NOT NULL,
  service INTEGER NOT NULL CHECK (service BETWEEN 1 AND 3),
  km INTEGER CHECK (km IS NULL OR km > 0),
  months INTEGER CHECK (months IS NULL OR months > 0),
  PRIMARY KEY (model_id, service)
);
INSERT INTO service_intervals (model_id, service, km, months) SELECT model_id, 1, 10000, 12 FROM models;
INSERT INTO service_intervals (model_id, service, km, months) SELECT model_id, 2, 20000, 24 FROM models;
INSERT INTO service_intervals (model_id, service, km, months) SELECT model_id, 3, 40000, 48 FROM models;

-- A vehicle whose service is due was contacted on a day (ISO text); the mark holds while the
-- newest job of the licence is still the one of last_seq.
CREATE TABLE service_contacts (
  licence TEXT NOT NULL,
  service INTEGER NOT NULL CHECK (service BETWEEN 1 AND 3),
  contacted_on TEXT NOT NULL,
  last_seq INTEGER NOT NULL,
  PRIMARY KEY (licence, service)
);

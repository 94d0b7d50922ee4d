-- Fills CustomData with :count realistic job records (set by the caller as the first line:
-- "CREATE TEMP TABLE wanted AS SELECT <n> AS n;"). Every value is derived from the row number,
-- so the same count always gives the same file. Each vehicle comes back about three times.
CREATE TEMP TABLE first_names (k INTEGER PRIMARY KEY, name TEXT);
INSERT INTO first_names (k, name) VALUES (0, 'Ann'), (1, 'Bo'), (2, 'Carl'), (3, 'Dana'),
  (4, 'Eli'), (5, 'Fay'), (6, 'Gus'), (7, 'Hana'), (8, 'Ivan'), (9, 'Jun'), (10, 'Kai'),
  (11, 'Lena'), (12, 'Max'), (13, 'Nora'), (14, 'Omar'), (15, 'Pia'), (16, 'Quinn'),
  (17, 'Rosa'), (18, 'Sam'), (19, 'Tess');
CREATE TEMP TABLE last_names (k INTEGER PRIMARY KEY, name TEXT);
INSERT INTO last_names (k, name) VALUES (0, 'Lee'), (1, 'Chan'), (2, 'Diaz'), (3, 'Eng'),
  (4, 'Fox'), (5, 'Gu'), (6, 'Ho'), (7, 'Ito'), (8, 'Jones'), (9, 'Kim'), (10, 'Lopez'),
  (11, 'Mori'), (12, 'Nagy'), (13, 'Ortiz'), (14, 'Park'), (15, 'Quist'), (16, 'Rossi'),
  (17, 'Sato'), (18, 'Tan'), (19, 'Uribe'), (20, 'Vance'), (21, 'Wang'), (22, 'Xu'),
  (23, 'Young'), (24, 'Zhou');
CREATE TEMP TABLE cities (k INTEGER PRIMARY KEY, name TEXT);
INSERT INTO cities (k, name) VALUES (0, 'Springfield'), (1, 'Riverton'), (2, 'Lakeside'),
  (3, 'Hillview'), (4, 'Oakdale'), (5, 'Fairport'), (6, 'Brookfield'), (7, 'Millbrook');
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < (SELECT n FROM wanted)),
visits AS (SELECT i, (i * 7919) % ((SELECT n FROM wanted) / 3 + 1) AS v FROM n)
INSERT INTO CustomData (item_01, item_02, item_03, item_04, item_05, item_06, item_07, item_08,
  item_09, item_10, item_11, item_12, item_13, item_14, item_15, item_16, item_17, item_18,
  item_19, item_20, item_21, item_22, item_23, item_24, item_25, item_26, item_27, item_28,
  item_29, item_30, item_31, item_32, car_type, engine_type, licence, distance, oil_service,
  inspection_1, inspection_2, customer_name, telephone, mobile, city, address, identity_no,
  file_number, record_date, record_time, cover_count, total_line)
SELECT (i % 2) || '', ((i + 1) % 2) || '', '1', (i % 3 = 0) || '', '0', (i % 5 = 0) || '', '0',
  (i % 7 = 0) || '', '0', '0', (i % 4 = 0) || '', '0', '0', '0', '0', '0', '0', '0', '0', '0',
  '0', '0', '1', '1', '0', '0', '0', (i % 3 = 0) || '', (i % 3 = 1) || '', (i % 3 = 2) || '',
  '0', '0', '2', (v % 4) || '',
  printf('%c%c%c_%05d', 65 + v % 26, 65 + (v / 26) % 26, 65 + (v / 676) % 26, v % 100000),
  (1000 + (i * 37) % 250000) || 'KM',
  CASE i % 3 WHEN 0 THEN 'True' ELSE 'False' END, CASE i % 3 WHEN 1 THEN 'True' ELSE 'False' END,
  CASE i % 3 WHEN 2 THEN 'True' ELSE 'False' END,
  (SELECT name FROM first_names WHERE k = v % 20) || ' ' ||
    (SELECT name FROM last_names WHERE k = (v / 20) % 25) || ' ' || (v / 500),
  printf('555-%04d', v % 10000), printf('09%08d', (v * 31) % 100000000),
  (SELECT name FROM cities WHERE k = v % 8), printf('%d Main St', 1 + v % 999),
  printf('A%09d', v * 13), 'F000' || i,
  printf('%02d/%02d/%02d', 1 + i % 12, 1 + i % 28, 10 + (i / 40000) % 17),
  printf('%02d:%02d:%02d', 8 + i % 10, i % 60, (i * 7) % 60), ((i / 3) % 4) || '',
  'TOTAL:' || (200 + i % 900) || 'x1.2=$' || ((200 + i % 900) * 6 / 5)
FROM visits;
COMMIT;

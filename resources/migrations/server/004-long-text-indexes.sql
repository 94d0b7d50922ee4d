-- On a server an index entry takes at most about 2,700 bytes, and a field of 10,000 characters
-- that does not compress is far longer: such a job could not be saved. The indexes of the fields
-- an operator types hold their first 200 characters instead (at most 800 bytes each), and the
-- statements that look a value up compare those first and then the whole value, so that they
-- still find exactly the jobs that hold it. A file takes values of any length in its indexes and
-- keeps the indexes of the first layout.
DROP INDEX IF EXISTS CustomData_licence_name;
CREATE INDEX CustomData_licence_name ON CustomData (left(licence, 200), left(customer_name, 200));
DROP INDEX IF EXISTS CustomData_distance;
CREATE INDEX CustomData_distance ON CustomData (left(distance, 200));
DROP INDEX IF EXISTS CustomData_customer_name;
CREATE INDEX CustomData_customer_name ON CustomData (left(customer_name, 200));
DROP INDEX IF EXISTS CustomData_telephone;
CREATE INDEX CustomData_telephone ON CustomData (left(telephone, 200));
DROP INDEX IF EXISTS CustomData_mobile;
CREATE INDEX CustomData_mobile ON CustomData (left(mobile, 200));
DROP INDEX IF EXISTS CustomData_city;
CREATE INDEX CustomData_city ON CustomData (left(city, 200));
DROP INDEX IF EXISTS CustomData_address;
CREATE INDEX CustomData_address ON CustomData (left(address, 200));
DROP INDEX IF EXISTS CustomData_identity_no;
CREATE INDEX CustomData_identity_no ON CustomData (left(identity_no, 200));

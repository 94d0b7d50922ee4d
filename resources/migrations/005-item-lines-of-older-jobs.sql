-- Jobs saved before jobs kept their item lines get the lines of their ticked boxes from the
-- catalogue as it stands at this step (the step's own work, OlderJobLines, after this script):
-- from then on no edit of the catalogue changes what they show. One row per such job: the day
-- its lines were taken, and the total line the catalogue gave its ticked boxes then; the job's
-- own total line stays what was charged. The row goes when the job gets other lines.
CREATE TABLE lines_from_catalogue (
  seq INTEGER NOT NULL,
  taken_on TEXT NOT NULL,
  catalogue_total TEXT NOT NULL,
  PRIMARY KEY (seq)
);
